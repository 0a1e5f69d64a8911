#include <gtest/gtest.h>
#include "base/SettingsStore.h"
#include "support/TestHome.h"

TEST (SettingsStore, OnlyTheTemporariesOfKilledSavesAreDeleted)
{
    TestHome home;
    const auto settings = SettingsStore::options().getDefaultFile();
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());

    struct Case { const char* name; bool deleted; };
    const Case cases[] = {
        { "Quorvane_v_1_0.settings", false },            // the settings themselves
        { "Quorvane_v_1_0_temp1f2e3d4c.settings", true },
        { "Quorvane_v_1_0_temp0.settings", true },
        { "Quorvane_v_1_0_template.settings", false },   // not the framework's hex suffix
        { "Quorvane_v_1_0_temp1f2e.xml", false },
        { "Other_temp1f2e.settings", false },
    };
    for (const auto& c : cases)
        ASSERT_TRUE (settings.getSiblingFile (c.name).replaceWithText ("<PROPERTIES/>"));

    EXPECT_EQ (SettingsStore::deleteLeftoverTemporaries (settings), 2);
    for (const auto& c : cases)
        EXPECT_EQ (settings.getSiblingFile (c.name).exists(), ! c.deleted) << c.name;
}
