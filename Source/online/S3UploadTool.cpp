/*
 * Wraps the s3cmd command line. fromConfiguration reads the deployment's settings, and checkSetUp
 * reports what keeps them from working. put builds the argument list, runs it through ToolProcess
 * with a time-out and an optional cancel flag, and turns the run into a Result. All tool output
 * goes through maskSecrets first, which gathers key values from the environment and the
 * configuration file on each call and replaces them with the mask.
 */
#include "S3UploadTool.h"
#include "DeploymentConfig.h"
#include "ToolProcess.h"
#include "base/PlayerLog.h"
#include <sys/stat.h>

namespace
{
    constexpr const char* mask = "****";
    constexpr const char* secretEnvironmentVariables[] = { "AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY", "AWS_SESSION_TOKEN",
                                                           "AWS_SECRET_KEY", "AWS_ACCESS_KEY" };
    constexpr const char* secretConfigurationKeys[] = { "access_key", "secret_key", "access_token" };

    /** Group or others may read or write the file. */
    bool isOpenToOthers (const juce::File& file)
    {
       #if JUCE_WINDOWS
        // Windows has no such mode bits, so there the check always passes.
        juce::ignoreUnused (file);
        return false;
       #else
        struct stat info {};
        // A file that cannot be stat'ed also counts as open, so checkSetUp refuses it rather than
        // treating it as private.
        return ::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0;
       #endif
    }
}

S3UploadTool::Settings S3UploadTool::fromConfiguration()
{
    Settings s;
    s.toolPath = DeploymentConfig::valueOrDefault ("QV_UPLOAD_TOOL", "/usr/bin/s3cmd");
    s.configFile = juce::File (DeploymentConfig::valueOrDefault (
        "QV_S3CMD_CONFIG", juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".s3cfg").getFullPathName()));
    s.bucket = DeploymentConfig::valueOrDefault ("QV_S3_BUCKET", "quorvane");
    // A non-number reads as 0 and, like any value below 1, becomes one second. For example, abc
    // gives 1000 ms and 600 gives 600000 ms.
    const int seconds = DeploymentConfig::valueOrDefault ("QV_UPLOAD_TIMEOUT_SECONDS", "600").getIntValue();
    s.timeoutMs = juce::jmax (1, seconds) * 1000;
    return s;
}

S3UploadTool::S3UploadTool (Settings s) : settings (std::move (s))
{
}

bool S3UploadTool::isValidBucketName (const juce::String& name)
{
    // The first character must be a letter or digit, so -abc is refused while abc-1.x passes.
    return name.length() >= 3 && name.length() <= 63
        && name.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789-.")
        && juce::CharacterFunctions::isLetterOrDigit (name[0]);
}

juce::String S3UploadTool::checkSetUp() const
{
    // A relative tool path is refused before its existence is checked.
    if (! juce::File::isAbsolutePath (settings.toolPath) || ! juce::File (settings.toolPath).existsAsFile())
        return "The upload tool \"" + settings.toolPath + "\" is not installed.";
    if (! settings.configFile.existsAsFile())
        return "The upload tool's configuration \"" + settings.configFile.getFullPathName() + "\" is missing.";
    if (isOpenToOthers (settings.configFile))
        return "The upload tool's configuration \"" + settings.configFile.getFullPathName()
             + "\" holds keys and must be readable by its owner only (chmod 600).";
    if (! isValidBucketName (settings.bucket))
        return "\"" + settings.bucket + "\" is not a bucket name.";
    return {};
}

juce::StringArray S3UploadTool::putArguments (const juce::File& localFile, const juce::String& key) const
{
    // The keys never appear in these arguments, because the tool reads them from the file named by
    // --config. --acl-public makes the stored object publicly readable.
    return { settings.toolPath, "--config=" + settings.configFile.getFullPathName(), "--no-progress",
             "put", "--acl-public", "--no-preserve",
             localFile.getFullPathName(), "s3://" + settings.bucket + "/" + key };
}

juce::String S3UploadTool::journalCommand (const juce::File& localFile) const
{
    return "put " + settings.bucket + " " + localFile.getFullPathName() + " /key:" + mask + " /secret:" + mask
         + " /acl:public-read /nogui";
}

S3UploadTool::Result S3UploadTool::put (const juce::File& localFile, const juce::String& key,
                                        const std::atomic<bool>* cancel) const
{
    Result result;
    const auto run = ToolProcess::run (putArguments (localFile, key), settings.timeoutMs, cancel);
    result.cancelled = run.cancelled;
    result.timedOut = run.timedOut;
    result.exitCode = run.exitCode;
    // Masking happens before any branch that could show the text and before ok is judged.
    result.output = maskSecrets (run.output.trim());
    // When the tool did not start, its output is replaced rather than prefixed.
    if (! run.started)
        result.output = "The upload tool \"" + settings.toolPath + "\" could not be started.";
    if (result.timedOut)
        result.output = "The upload of " + key + " took longer than " + juce::String (settings.timeoutMs / 1000)
                      + " s and was stopped.\n" + result.output;

    // Exit code 0 alone is not enough: the output must also contain upload:, so a run that printed
    // nothing counts as a failure.
    result.ok = result.exitCode == 0 && result.output.contains ("upload:");
    plog ("upload of " + key + ": exit code " + juce::String (result.exitCode)
          + (result.cancelled ? " (cancelled)" : result.timedOut ? " (timed out)" : ""));
    return result;
}

juce::StringArray S3UploadTool::secrets() const
{
    juce::StringArray found;
    for (auto* name : secretEnvironmentVariables)
        found.add (juce::SystemStats::getEnvironmentVariable (name, {}).trim());

    juce::StringArray lines;
    lines.addLines (settings.configFile.loadFileAsString());
    // A configuration line such as secret_key = value yields value. Lines for other keys are
    // ignored.
    for (auto& line : lines)
        for (auto* key : secretConfigurationKeys)
            if (line.trim().upToFirstOccurrenceOf ("=", false, false).trim() == key)
                found.add (line.fromFirstOccurrenceOf ("=", false, false).trim());

    // Empty strings are removed so that masking replaces only real values. Duplicates are then
    // removed, comparing case-sensitively.
    found.removeEmptyStrings();
    found.removeDuplicates (false);
    return found;
}

juce::String S3UploadTool::maskSecrets (const juce::String& text) const
{
    auto masked = text;
    for (auto& secret : secrets())
        masked = masked.replace (secret, mask);
    return masked;
}
