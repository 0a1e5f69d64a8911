/*
 * Gives each login test a fresh home, a running local song service, recording prompts, an
 * in-memory credential store and an opened settings file. A LoginService is then built on these
 * and pointed at the service's login endpoint.
 */
#pragma once
#include <gtest/gtest.h>
#include "InMemoryCredentialStore.h"
#include "LocalSongService.h"
#include "OnlineTestState.h"
#include "RecordingPrompts.h"
#include "support/TestHome.h"
#include "base/SettingsStore.h"
#include "online/LoginService.h"
#include "online/UserState.h"

/** A login service against the local song service, with its own home, settings and credential store. */
class LoginServiceFixture : public ::testing::Test
{
protected:
    TestHome home;
    OnlineTestState state;
    LocalSongService service;
    RecordingPrompts prompts;
    InMemoryCredentialStore credentials;
    juce::ApplicationProperties properties;
    /* Set in SetUp; if opening fails it stays null and the ASSERT ends SetUp before login is made. */
    juce::PropertiesFile* settings = nullptr;
    std::unique_ptr<LoginService> login;

    void SetUp() override
    {
        ASSERT_TRUE (service.isRunning());
        settings = SettingsStore::open (properties);
        ASSERT_NE (settings, nullptr);
        userState().gHaveNetworkConnection = true;
        /* The network flag and login address are set before the LoginService is constructed. */
        userState().gAuthUrl = service.address() + "api/login";
        login = std::make_unique<LoginService> (*settings, credentials, prompts);
    }
};
