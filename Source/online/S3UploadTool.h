#pragma once
#include <juce_core/juce_core.h>
#include <atomic>

/** Stores files publicly readable at the root of the storage bucket by running Debian's `s3cmd`
    as a child process. The keys stay where the operator put them: in the tool's own configuration
    file (which must be readable by its owner only) or in the environment. They are never part of
    the tool's arguments, and any trace of them in the tool's output is masked before the output
    reaches a log, the journal or a message box. */
class S3UploadTool
{
public:
    struct Settings
    {
        juce::String toolPath;     ///< the s3cmd executable
        juce::File configFile;     ///< the operator's s3cmd configuration (endpoint, keys)
        juce::String bucket;       ///< the bucket the player reads
        int timeoutMs = 600000;    ///< per file; the tool is killed after that
    };

    /** The deployment's values: QV_UPLOAD_TOOL (default /usr/bin/s3cmd), QV_S3CMD_CONFIG (default
        ~/.s3cfg), QV_S3_BUCKET (default "quorvane") and QV_UPLOAD_TIMEOUT_SECONDS (default 600). */
    static Settings fromConfiguration();

    explicit S3UploadTool (Settings settings);

    /** Why the tool cannot be used as configured (missing tool or configuration, a configuration
        that others may read, a bucket name that is not one), or empty when it can. */
    juce::String checkSetUp() const;

    /** The arguments that store localFile as key: the tool first, no secret among them. */
    juce::StringArray putArguments (const juce::File& localFile, const juce::String& key) const;

    struct Result
    {
        bool ok = false;
        bool cancelled = false;
        bool timedOut = false;
        int exitCode = -1;
        juce::String output;   ///< what the tool printed, secrets masked
    };

    /** The upload as the song journal records it: "put <bucket> <local path> /key:**** /secret:****
        /acl:public-read /nogui", the keys always masked. */
    juce::String journalCommand (const juce::File& localFile) const;

    /** Runs one upload and waits for it, at most the time-out. When cancel turns true or the time
        is up, the tool and every helper it started are killed. Succeeds only when the tool exited
        with 0 and reported the upload. */
    Result put (const juce::File& localFile, const juce::String& key, const std::atomic<bool>* cancel = nullptr) const;

    /** The text with every key of the configuration file and of the environment replaced by "****". */
    juce::String maskSecrets (const juce::String& text) const;

    /** True for a name S3 accepts as a bucket: 3 to 63 lower-case letters, digits, "-" and ".". */
    static bool isValidBucketName (const juce::String& name);

private:
    juce::StringArray secrets() const;

    Settings settings;
};
