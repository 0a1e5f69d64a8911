/*
 * Joins a song service from the command line. An empty address prints the usage and returns 2. A
 * failed fetch or store prints the error and returns 1. Success prints the service and its key's
 * fingerprint and returns 0.
 */
#include "JoinCommand.h"
#include "online/ServiceDeployment.h"
#include <iostream>

namespace JoinCommand
{
    int run (const juce::String& address)
    {
        if (address.trim().isEmpty())
        {
            std::cerr << "usage: Quorvane --join https://songs.example.org/" << std::endl;
            return 2;
        }
        const auto joined = ServiceJoin::fetch (address);
        if (! joined.deployment)
        {
            std::cerr << joined.error << std::endl;
            return 1;
        }
        const auto& d = *joined.deployment;
        // The name and " at " are left out when the service has no name.
        std::cout << "Song service: " << (d.name.isNotEmpty() ? d.name + " at " : juce::String()) << d.joinedFrom << "\n"
                  << "Key fingerprint: " << d.keyFingerprint() << "\n";
        if (const auto stored = d.store(); stored.failed())
        {
            std::cerr << "The song service could not be kept: " << stored.getErrorMessage() << std::endl;
            return 1;
        }
        std::cout << "Joined. Compare the fingerprint with the one your band's operator gave you." << std::endl;
        return 0;
    }
}
