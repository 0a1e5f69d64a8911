#include "ScoreViewControls.h"

namespace
{
    using Group = ViewSwitcher::Group;

    constexpr const char* markingTools[] { "Edit Off", "Save to File", "Show Score", "Back To Normal", "Mark Score",
                                           "Get Scroll Pos", "Set Scroll Pos", "Reset List" };
}

ScoreViewControls::ScoreViewControls (ControlCanvas& canvasToUse) : canvas (canvasToUse)
{
    autoscrollButton = &canvas.addMenuButton ("autoscroll button", "AutoScroll:off - click to enable");
    canvas.addMenuButton ("annotation button", "Annotation");
    canvas.addMenuButton ("custom score", "Browse");
    canvas.addMenuButton ("score links", "Links");
    customTutorialButton = &canvas.addMenuButton ("custom tutorial", "Browse");
    tutorialLinksButton = &canvas.addMenuButton ("tutorial links", "Links");
    canvas.addMenuButton ("image score", "Image");
    scoreUrlField = &canvas.addEditor ("score url");
    canvas.addTextButton ("Go", "click here to go to url").setTooltip ("click here to go to url");
    canvas.addTextButton ("Save", "click here to save current url").setTooltip ("click here to save current url");
    for (auto* text : markingTools)
        canvas.addMenuButton (text, text);
    canvas.addEditor ("scroll position");
    imageChooser = &canvas.add (std::make_unique<juce::ComboBox> ("score image chooser"));
}

void ScoreViewControls::registerAndPlace()
{
    auto& views = canvas.views;
    views.add (*autoscrollButton, Group::scoreViews);
    views.add (*customTutorialButton, Group::tutorialViews);
    views.add (*tutorialLinksButton, Group::tutorialViews);
    for (auto* c : { (juce::Component*) scoreUrlField, &canvas.named ("Go"), &canvas.named ("Save") })
        views.add (*c, Group::urlViews);

    // Shown by the score-marking mode and the score browser, not by a view change.
    for (auto* name : { "annotation button", "custom score", "score links", "image score" })
        views.add (canvas.named (name), Group::never);
    for (auto* name : markingTools)
        views.add (canvas.named (name), Group::never);
    views.add (canvas.named ("scroll position"), Group::never);
    views.add (*imageChooser, Group::never);

    auto& layout = canvas.layout;
    layout.place (*autoscrollButton, { 140, 186, 300, 30 });
    layout.place (*customTutorialButton, { 460, 186, 100, 30 });
    layout.place (*tutorialLinksButton, { 570, 186, 100, 30 });
    layout.place (*scoreUrlField, { 140, 224, 780, 26 });
    layout.place (canvas.named ("Go"), { 930, 224, 60, 26 });
    layout.place (canvas.named ("Save"), { 1000, 224, 60, 26 });
}

void ScoreViewControls::showScoreMarkControls (bool shown)
{
    for (auto* name : { "Mark Score", "Edit Off", "Save to File", "Show Score", "Back To Normal" })
        canvas.named (name).setVisible (shown);
    imageChooser->setVisible (shown);
}

void ScoreViewControls::showScorePositionControls (int userLevel)
{
    const bool shown = userLevel > 2;
    for (auto* name : { "scroll position", "Get Scroll Pos", "Back To Normal" })
        canvas.named (name).setVisible (shown);
}

void ScoreViewControls::fillScoreImageChooser (const juce::Array<std::pair<juce::String, int>>& items, bool shown)
{
    imageChooser->clear (juce::dontSendNotification);
    for (const auto& [text, id] : items)
        imageChooser->addItem (text, id);
    imageChooser->setVisible (shown);
}
