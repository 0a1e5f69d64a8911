#pragma once
#include "online/S3UploadTool.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <sys/stat.h>

/** An S3-compatible bucket (tools/s3/server.js, s3rver) on a free loopback port with random keys
    for the life of the object, an s3cmd configuration for it readable by its owner only, and the
    program's storage base pointed at the bucket. */
class LocalS3Bucket
{
public:
    LocalS3Bucket()
        : data (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qv_s3_", "", false)),
          accessKey ("QV" + randomHex (9)), secretKey (randomHex (20))
    {
        data.createDirectory();
        start();
        writeConfiguration (secretKey);
        setenv ("QV_STORAGE_BASE", publicBase().toRawUTF8(), 1);
    }

    ~LocalS3Bucket()
    {
        stop();
        unsetenv ("QV_STORAGE_BASE");
        data.deleteRecursively();
    }

    bool isRunning() const { return port > 0 && server.isRunning(); }
    void stop() { server.kill(); server.waitForProcessToFinish (5000); }

    static juce::String bucketName() { return "qvtest"; }
    juce::String publicBase() const { return "http://127.0.0.1:" + juce::String (port) + "/" + bucketName() + "/"; }
    const juce::String& secret() const { return secretKey; }
    const juce::File& folder() const { return data; }
    juce::File configuration() const { return data.getChildFile ("s3cfg"); }

    /** Rewrites the s3cmd configuration with another secret key (a wrong key). */
    void writeConfiguration (const juce::String& secret) const
    {
        configuration().replaceWithText ("[default]\naccess_key = " + accessKey + "\nsecret_key = " + secret
                                         + "\nhost_base = 127.0.0.1:" + juce::String (port) + "\nhost_bucket = 127.0.0.1:"
                                         + juce::String (port) + "\nuse_https = False\nsignature_v2 = True\n");
        ::chmod (configuration().getFullPathName().toRawUTF8(), 0600);
    }

    S3UploadTool::Settings toolSettings (int timeoutMs = 20000) const
    {
        return { "/usr/bin/s3cmd", configuration(), bucketName(), timeoutMs };
    }

    /** Puts a text file into the bucket with the test's own keys. */
    bool putText (const juce::String& key, const juce::String& text) const
    {
        const auto file = data.getChildFile ("seed.tmp");
        file.replaceWithText (text);
        return S3UploadTool (toolSettings()).put (file, key).ok;
    }

    /** A file of the bucket as its public address serves it; nothing when it is not there. */
    std::optional<juce::MemoryBlock> read (const juce::String& key) const
    {
        int status = 0;
        auto stream = juce::URL (publicBase() + key).createInputStream (
            juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress).withConnectionTimeoutMs (5000).withStatusCode (&status));
        if (stream == nullptr || status != 200)
            return std::nullopt;
        juce::MemoryBlock block;
        stream->readIntoMemoryBlock (block);
        return block;
    }

    juce::String readText (const juce::String& key) const
    {
        auto block = read (key);
        return block.has_value() ? block->toString() : juce::String();
    }

    static juce::File serverScript()
    {
        // With ccache's base folder the compiler sees this file's path relative to the build folder.
        const auto here = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile (__FILE__);
        return here.getParentDirectory().getParentDirectory().getParentDirectory().getChildFile ("tools/s3/server.js");
    }

private:
    static juce::String randomHex (int bytes)
    {
        juce::MemoryBlock block ((size_t) bytes);
        juce::Random::getSystemRandom().fillBitsRandomly (block.getData(), block.getSize());
        return juce::String::toHexString (block.getData(), (int) block.getSize(), 0);
    }

    void start()
    {
        ASSERT_TRUE (serverScript().getSiblingFile ("node_modules/s3rver").isDirectory())
            << "s3rver is not installed: run scripts/setup";
        const auto portFile = data.getChildFile ("port");
        // The keys reach the server through its environment, never its command line.
        setenv ("QV_S3_ACCESS_KEY", accessKey.toRawUTF8(), 1);
        setenv ("QV_S3_SECRET_KEY", secretKey.toRawUTF8(), 1);
        const bool started = server.start (juce::StringArray { "node", serverScript().getFullPathName(),
                                                               "--directory", data.getChildFile ("store").getFullPathName(),
                                                               "--bucket", bucketName(), "--port", "0",
                                                               "--port-file", portFile.getFullPathName() }, 0);
        unsetenv ("QV_S3_ACCESS_KEY");
        unsetenv ("QV_S3_SECRET_KEY");
        ASSERT_TRUE (started);
        for (int i = 0; i < 400 && portFile.loadFileAsString().isEmpty(); ++i)
            juce::Thread::sleep (25);
        port = portFile.loadFileAsString().getIntValue();
        ASSERT_GT (port, 0) << "the S3 server did not start";
    }

    juce::File data;
    juce::String accessKey, secretKey;
    juce::ChildProcess server;
    int port = 0;
};
