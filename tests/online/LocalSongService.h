#pragma once
#include <juce_core/juce_core.h>
#include <gtest/gtest.h>
#include <cstdlib>

/** The local song service on a free loopback port with its own data folder, for the life of the
    object; the program is pointed at it through the deployment variables. */
class LocalSongService
{
public:
    LocalSongService()
        : data (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qv_service_", "", false))
    {
        data.createDirectory();
        const auto portFile = data.getChildFile ("port");
        const auto tools = sourceRoot().getChildFile ("tools/song-service");
        runToEnd ({ "node", tools.getChildFile ("catalogue.js").getFullPathName(), bucket().getFullPathName(), "-", "--lists-only" });
        started = process.start (juce::StringArray { "node", tools.getChildFile ("server.js").getFullPathName(),
                                                     "--data", data.getFullPathName(), "--port", "0",
                                                     "--port-file", portFile.getFullPathName() }, 0);
        for (int i = 0; i < 200 && portFile.loadFileAsString().isEmpty(); ++i)
            juce::Thread::sleep (25);
        port = portFile.loadFileAsString().getIntValue();
        pointProgramHere();
    }

    ~LocalSongService()
    {
        process.kill();
        for (auto* name : variables)
            unsetenv (name);
        data.deleteRecursively();
    }

    bool isRunning() const { return started && port > 0; }
    juce::String address() const { return "http://127.0.0.1:" + juce::String (port) + "/"; }
    juce::File bucket() const { return data.getChildFile ("bucket"); }
    void writeBucketFile (const juce::String& name, const juce::String& text) const { bucket().getChildFile (name).replaceWithText (text, false, false, "\n"); }
    juce::String downloadLog() const { return data.getChildFile ("downloadlog.jsonl").loadFileAsString(); }

    /** The service's public key for offline entitlements, as `quorvane-service key` prints it. */
    juce::String entitlementPublicKey() const
    {
        juce::ChildProcess child;
        if (! child.start (juce::StringArray { "node", sourceRoot().getChildFile ("service/bin/quorvane-service").getFullPathName(),
                                               "key", "--data", data.getFullPathName() }, juce::ChildProcess::wantStdOut))
            return {};
        return child.readAllProcessOutput().trim();
    }

    /** Makes one bucket file misbehave (see server.js: stall, stall-body, html, cut-chunked, cut-close). */
    void setFault (const juce::String& name, const juce::String& fault) const
    {
        auto* faults = new juce::DynamicObject();
        faults->setProperty (name, fault);
        data.getChildFile ("faults.json").replaceWithText (juce::JSON::toString (juce::var (faults)));
    }

    /** The checkout this test was built from, so the service's script is found without configuration. */
    static juce::File sourceRoot()
    {
        // With ccache's base folder the compiler sees this file's path relative to the build folder.
        const auto here = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile (__FILE__);
        return here.getParentDirectory().getParentDirectory().getParentDirectory();
    }

private:
    void pointProgramHere() const
    {
        setenv ("QV_STORAGE_BASE", (address() + "bucket/").toRawUTF8(), 1);
        setenv ("QV_LOGIN_URL", (address() + "api/login").toRawUTF8(), 1);
        setenv ("QV_DOWNLOAD_LOG_URL", (address() + "api/downloadlog").toRawUTF8(), 1);
        setenv ("QV_SERVICE_WEB", (address() + "web/").toRawUTF8(), 1);
    }

    static void runToEnd (const juce::StringArray& command)
    {
        juce::ChildProcess child;
        if (child.start (command, 0))
            child.waitForProcessToFinish (30000);
    }

    static constexpr const char* variables[] = { "QV_STORAGE_BASE", "QV_LOGIN_URL", "QV_DOWNLOAD_LOG_URL", "QV_SERVICE_WEB" };
    juce::File data;
    juce::ChildProcess process;
    bool started = false;
    int port = 0;
};

/** Sets the network time-out for the life of the object, so tests of stalled servers end quickly. */
class ScopedNetworkTimeout
{
public:
    explicit ScopedNetworkTimeout (int ms) { setenv ("QV_NETWORK_TIMEOUT_MS", juce::String (ms).toRawUTF8(), 1); }
    ~ScopedNetworkTimeout() { unsetenv ("QV_NETWORK_TIMEOUT_MS"); }
};

/** Points the program at a loopback port where nothing listens. */
inline void pointProgramAtNothing()
{
    setenv ("QV_STORAGE_BASE", "http://127.0.0.1:9/bucket/", 1);
}
