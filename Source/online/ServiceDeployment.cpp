/*
 * Reads, checks, stores and fetches a song service's description: a name, six web addresses, a
 * 32-byte entitlement key and the address it was joined from. fromJson is the gate for every
 * description, whether loadStored reads it from the app data file or ServiceJoin::fetch downloads
 * it. toJson writes the same members back through the shared addressMembers table. fetch builds
 * the description address from what the user typed, refuses anything but HTTPS or loopback HTTP,
 * reads at most 64 KiB and records where the description came from.
 */
#include "ServiceDeployment.h"
#include "HttpGet.h"
#include "base/AppFolders.h"
#include "base/AtomicFile.h"
#include "base/PlayerLog.h"
#include <arpa/inet.h>
#include <atomic>
#include <openssl/evp.h>

namespace
{
    constexpr int formatVersion = 1;
    constexpr size_t keyBytes = 32;
    constexpr juce::int64 maxDescriptionBytes = 64 * 1024;

    // Pairs each JSON key with a pointer to member, so fromJson and toJson each walk the same six
    // addresses in one loop.
    struct AddressMember
    {
        const char* name;
        juce::String ServiceDeployment::* field;
    };

    const AddressMember addressMembers[] = {
        { "storageBase", &ServiceDeployment::storageBase }, { "login", &ServiceDeployment::login },
        { "downloadLog", &ServiceDeployment::downloadLog }, { "web", &ServiceDeployment::web },
        { "subscribe", &ServiceDeployment::subscribe },     { "account", &ServiceDeployment::account } };

    std::optional<juce::MemoryBlock> rawKey (const juce::String& base64)
    {
        juce::MemoryOutputStream bytes;
        // Anything but exactly 32 decoded bytes is refused, including empty text and valid base64
        // of another length.
        if (base64.isEmpty() || ! juce::Base64::convertFromBase64 (bytes, base64) || bytes.getDataSize() != keyBytes)
            return std::nullopt;
        return bytes.getMemoryBlock();
    }

    /** The host of an absolute address: without user details, port or IPv6 brackets; empty where
        the address carries user details (a credential has no place in a public description). */
    juce::String hostOf (const juce::String& address)
    {
        // The authority ends at the first /, ? or #. An authority of name:port gives name,
        // [::1]:8080 gives ::1, and user@name gives empty.
        const auto authority = address.fromFirstOccurrenceOf ("://", false, false)
                                   .upToFirstOccurrenceOf ("/", false, false)
                                   .upToFirstOccurrenceOf ("?", false, false)
                                   .upToFirstOccurrenceOf ("#", false, false);
        if (authority.containsChar ('@'))
            return {};
        if (authority.startsWithChar ('['))
            return authority.fromFirstOccurrenceOf ("[", false, false).upToFirstOccurrenceOf ("]", false, false);
        return authority.upToFirstOccurrenceOf (":", false, false);
    }

    bool isAbsoluteWebAddress (const juce::String& address)
    {
        // Besides a web scheme, the address needs a non-empty host, and any whitespace refuses it.
        return HttpGet::isWebAddress (juce::URL (address)) && hostOf (address).isNotEmpty()
               && ! address.containsAnyOf (" \t\r\n");
    }
}

std::optional<ServiceDeployment> ServiceDeployment::fromJson (const juce::var& json, juce::String& whyNot)
{
    // The version must be an integer equal to 1. A string or floating value is refused even when
    // it reads as 1.
    if (! json.isObject() || ! (json["v"].isInt() || json["v"].isInt64()) || (int) json["v"] != formatVersion)
    {
        whyNot = "the answer is not a song service's description";
        return std::nullopt;
    }

    ServiceDeployment d;
    // The name may be missing; it is cut to 200 characters.
    d.name = json["name"].toString().substring (0, 200);
    for (const auto& member : addressMembers)
    {
        const auto value = json[member.name].toString().trim();
        if (! isAbsoluteWebAddress (value))
        {
            whyNot = juce::String ("the description's \"") + member.name + "\" is not an http(s) address";
            return std::nullopt;
        }
        d.*(member.field) = value;
    }
    // Only the key's form is checked here, and joinedFrom is taken without any check.
    d.entitlementKey = json["entitlementKey"].toString().trim();
    if (! rawKey (d.entitlementKey))
    {
        whyNot = "the description's entitlement key is not a 32-byte key";
        return std::nullopt;
    }
    d.joinedFrom = json["joinedFrom"].toString();
    return d;
}

juce::var ServiceDeployment::toJson() const
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("v", formatVersion);
    object->setProperty ("name", name);
    for (const auto& member : addressMembers)
        object->setProperty (member.name, this->*(member.field));
    object->setProperty ("entitlementKey", entitlementKey);
    object->setProperty ("joinedFrom", joinedFrom);
    return juce::var (object);
}

juce::String ServiceDeployment::keyFingerprint() const
{
    const auto key = rawKey (entitlementKey);
    if (! key)
        return {};
    // SHA-256 gives 32 bytes, shown as 16 upper-case groups of four hex digits, two bytes per
    // group. For example, bytes AB 01 give AB01.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest (key->getData(), key->getSize(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};

    juce::StringArray groups;
    for (unsigned int i = 0; i + 1 < length; i += 2)
        groups.add (juce::String::toHexString (digest + i, 2, 0).toUpperCase());
    return groups.joinIntoString (" ");
}

juce::File ServiceDeployment::storedFile()
{
    return AppFolders::getAppDataFolder().getChildFile ("song-service.json");
}

std::optional<ServiceDeployment> ServiceDeployment::loadStored()
{
    const auto file = storedFile();
    if (! file.existsAsFile())
        return std::nullopt;
    juce::String whyNot;
    auto stored = fromJson (juce::JSON::parse (file.loadFileAsString()), whyNot);
    // Static so that the failure is logged once per process, however often the file is read.
    static std::atomic<bool> told { false };
    if (! stored && ! told.exchange (true))
        plog ("*** the song service the player joined cannot be read (" + whyNot + "); joining again mends it");
    return stored;
}

juce::Result ServiceDeployment::store() const
{
    // Writes the same form fromJson reads, so loadStored gets back what was stored.
    return AtomicFile::replaceWithText (storedFile(), juce::JSON::toString (toJson()));
}

namespace ServiceJoin
{
    bool isLoopbackHost (const juce::String& host)
    {
        if (host.equalsIgnoreCase ("localhost"))
            return true;
        in_addr v4 {};
        if (inet_pton (AF_INET, host.toRawUTF8(), &v4) == 1)
            return (ntohl (v4.s_addr) >> 24) == 127;
        in6_addr v6 {};
        return inet_pton (AF_INET6, host.toRawUTF8(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK (&v6);
    }

    bool isTrustedAddress (const juce::URL& address)
    {
        const auto text = address.toString (false);
        if (! isAbsoluteWebAddress (text))
            return false;
        const auto scheme = address.getScheme().toLowerCase();
        // Plain HTTP is accepted only when the host is localhost or a loopback address.
        return scheme == "https" || (scheme == "http" && isLoopbackHost (hostOf (text)));
    }

    juce::URL descriptionAddress (const juce::String& typed)
    {
        auto address = typed.trim();
        if (! address.contains ("://"))
            address = "https://" + address;
        const auto withoutQuery = address.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);
        // The query and fragment are dropped and trailing slashes trimmed, so host/api/deployment/
        // is used as it is instead of gaining a second suffix.
        if (withoutQuery.trimCharactersAtEnd ("/").endsWith ("/api/deployment"))
            return juce::URL (withoutQuery.trimCharactersAtEnd ("/"));
        return juce::URL (withoutQuery.trimCharactersAtEnd ("/") + "/api/deployment");
    }

    Result fetch (const juce::String& typed)
    {
        Result result;
        const auto address = descriptionAddress (typed);
        if (! isTrustedAddress (address))
        {
            result.error = "A song service is joined over HTTPS (plain HTTP only on this computer).";
            return result;
        }

        auto response = HttpGet::open (address);
        if (response.stream == nullptr)
        {
            result.error = response.statusCode > 0 ? "The song service answered with HTTP status " + juce::String (response.statusCode) + "."
                                                   : juce::String ("The song service could not be reached.");
            return result;
        }
        // A missing text means the answer went past 64 KiB, which the error below reports as too
        // long.
        const auto text = HttpGet::readAtMost (*response.stream, maxDescriptionBytes);
        juce::String whyNot;
        auto deployment = text ? ServiceDeployment::fromJson (juce::JSON::parse (*text), whyNot) : std::nullopt;
        if (! deployment)
        {
            result.error = "The address does not describe a song service: " + (text ? whyNot : juce::String ("the answer is too long")) + ".";
            return result;
        }
        deployment->joinedFrom = address.toString (false).upToLastOccurrenceOf ("api/deployment", false, false);
        result.deployment = std::move (deployment);
        return result;
    }
}
