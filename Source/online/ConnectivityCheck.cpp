/*
 * Decides at start-up whether the program runs online by reading a ping file, then either asks the
 * user to carry on offline or fetches the control document. The document is parsed into a login
 * address, an instruction keyed by program version and informational entries. The address must
 * pass a priority check against the operator's configuration, and the instruction may show a
 * warning or end the process. Results land in the shared user state as the connection flag and the
 * login endpoint.
 */
#include "ConnectivityCheck.h"
#include "DeploymentConfig.h"
#include "HttpGet.h"
#include "UserState.h"
#include "base/PlayerLog.h"

namespace ConnectivityCheck
{
    namespace
    {
        Instruction instructionFrom (const juce::var& member)
        {
            return { member["action"].toString(), member["msg1"].toString(), member["msg2"].toString() };
        }

        void logInstruction (const juce::String& name, const Instruction& instruction)
        {
            plog ("*** " + name + " action = " + instruction.action + ", msg1 = " + instruction.msg1
                  + ", msg2 = " + instruction.msg2);
        }

        bool userAgreesToRunOffline (OnlinePrompts& prompts)
        {
            return prompts.askOkCancel ("You do not have an internet connection",
                                        "Do you want to continue running the Quorvane ?\n"
                                        "Note that you will only be able to play songs that you have already downloaded");
        }

        void takeLoginEndpoint (const ControlDocument& document)
        {
            auto& user = userState();
            // An operator's endpoint wins over the document's. A document address is taken only
            // when it is empty or an http(s) address, so any other scheme keeps the endpoint
            // already set.
            if (const auto configured = DeploymentConfig::configuredLoginEndpoint(); configured.isNotEmpty())
            {
                user.gAuthUrl = configured;
                plog ("*** login endpoint set by the operator, the control document's is not used: "
                      + HttpGet::addressForLog (document.authUrl));
            }
            else if (document.authUrl.isEmpty() || HttpGet::isWebAddress (juce::URL (document.authUrl)))
            {
                user.gAuthUrl = document.authUrl;
            }
            else
            {
                plog ("*** the control document's login endpoint is not an http(s) address - keeping the default");
            }
            plog ("*** gAuthUrl = " + HttpGet::addressForLog (user.gAuthUrl));
        }

        void readControlDocument (OnlinePrompts& prompts)
        {
            auto& user = userState();
            // Set before the fetch so that a missing or unreadable document still leaves the
            // built-in default in place.
            user.gAuthUrl = DeploymentConfig::defaultLoginEndpoint();

            const auto body = HttpGet::readText (DeploymentConfig::storageBase() + "zorlplayer_control.json");
            if (! body.has_value())
            {
                plog ("*** control document not available - keeping the default login endpoint");
                return;
            }

            const auto document = parseControlDocument (*body, user.gProgramVersion);
            takeLoginEndpoint (document);
            // These entries are only logged, never shown or acted on.
            for (auto& info : document.notConnectedInfo)
                logInstruction ("notconinfo", info);
            if (document.instruction.has_value())
            {
                logInstruction (user.gProgramVersion, *document.instruction);
                applyInstruction (*document.instruction, prompts);
            }
        }
    }

    bool isPingAnswer (const juce::String& text)
    {
        // Only the first line counts, and it is not trimmed: "OK\nmore" passes, " ok" does not,
        // and empty text gives an empty first line that fails.
        return juce::StringArray::fromLines (text)[0].equalsIgnoreCase ("ok");
    }

    bool pingServer()
    {
        const auto answer = HttpGet::readText (DeploymentConfig::storageBase() + "kestrumping.txt");
        return answer.has_value() && isPingAnswer (*answer);
    }

    ControlDocument parseControlDocument (const juce::String& body, const juce::String& programVersion)
    {
        juce::var document;
        // On a parse failure the document stays void, so every lookup below yields an empty string
        // and no instruction or entries come back.
        if (juce::JSON::parse (body, document).failed())
            plog ("*** control document is not valid JSON");

        ControlDocument result;
        result.authUrl = document["auth_url"].toString();
        // The instruction is the member named exactly by the program version, and it is taken only
        // when that member is an object.
        const auto member = document[juce::Identifier (programVersion)];
        if (member.isObject())
            result.instruction = instructionFrom (member);
        if (auto* items = document["notconinfo"].getArray())
            for (auto& item : *items)
                result.notConnectedInfo.add (instructionFrom (item));
        return result;
    }

    void applyInstruction (const Instruction& instruction, OnlinePrompts& prompts)
    {
        // Any action other than show_message or force_upgrade, compared without case, is ignored.
        if (! instruction.isShowMessage() && ! instruction.isForceUpgrade())
            return;

        prompts.showWarning (instruction.msg1, instruction.msg2);
        // A forced upgrade still shows its message first and then ends the process with code 0.
        if (instruction.isForceUpgrade())
            prompts.exitProcess (0);
    }

    void runAtStartup (OnlinePrompts& prompts)
    {
        auto& user = userState();
        user.gHaveNetworkConnection = pingServer();
        plog ("*** gHaveNetworkConnection = " + juce::String ((int) user.gHaveNetworkConnection));

        if (user.gHaveNetworkConnection)
        {
            readControlDocument (prompts);
            return;
        }

        // Declining ends the process; agreeing returns with the flag false and the login endpoint
        // left unset by this step.
        if (! userAgreesToRunOffline (prompts))
        {
            plog ("*** User doesn't want to continue without a connection - quitting");
            prompts.exitProcess (exitCodeDeclinedOffline);
        }
    }
}
