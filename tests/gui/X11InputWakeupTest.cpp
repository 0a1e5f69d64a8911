#include <gtest/gtest.h>   // before the X headers, whose macros clash with its names
// The framework's X declarations are only visible with this set before its header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/X11InputWakeup.h"

namespace
{
    void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    struct ButtonWindow : juce::Component
    {
        ButtonWindow()
        {
            addAndMakeVisible (button);
            button.onClick = [this] { ++clicks; };
            setSize (200, 100);
            button.setBounds (getLocalBounds());
            addToDesktop (0);
            setTopLeftPosition (40, 40);
            setVisible (true);
        }

        ~ButtonWindow() override
        {
            removeFromDesktop();
        }

        juce::TextButton button { "button" };
        int clicks = 0;
    };

    /** A press or release at a point of the window, as the server delivers the user's hand. */
    void sendButton (::Display* display, ::Window window, int type, unsigned int state)
    {
        XEvent event {};
        auto& b = event.xbutton;
        b.type = type;
        b.display = display;
        b.window = window;
        b.root = DefaultRootWindow (display);
        b.x = 100;
        b.y = 50;
        b.x_root = 140;
        b.y_root = 90;
        b.button = Button1;
        b.state = state;
        b.same_screen = True;
        auto* x = juce::X11Symbols::getInstance();
        x->xSendEvent (display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
}

TEST (X11InputWakeup, AClickAlreadyReadIntoXlibsQueueIsHandledWithoutFurtherInput)
{
    X11InputWakeup wakeup;
    ButtonWindow window;
    pump (300);

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const auto native = (::Window) window.getPeer()->getNativeHandle();
    {
        // The click, then a round trip of someone else's: its reply brings the click along into
        // Xlib's queue, and the connection has nothing left to read.
        juce::XWindowSystemUtilities::ScopedXLock lock;
        sendButton (display, native, ButtonPress, 0);
        sendButton (display, native, ButtonRelease, Button1Mask);
        x->xSync (display, False);
        ASSERT_GE (x->xEventsQueued (display, QueuedAlready), 2);
    }

    for (int i = 0; i < 100 && window.clicks == 0; ++i)
        pump (10);
    EXPECT_EQ (window.clicks, 1) << "modal components " << juce::ModalComponentManager::getInstance()->getNumModalComponents()
                                 << ", windows " << juce::ComponentPeer::getNumPeers() << ", wakeups " << wakeup.getWakeups();
    EXPECT_GE (wakeup.getWakeups(), 1);
}
