#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace PanelTest
{
    // Drives the mouse in a window of its own through the window's peer, as the windowing
    // system would, so each event takes the framework's real route: the mouse source, the
    // component under the mouse, its mouse listeners and its drag.
    class PeerMouse
    {
    public:
        explicit PeerMouse (juce::Component& windowOnDesktop) : window (windowOnDesktop) {}

        // The centre of a component inside the window, in the window's coordinates.
        juce::Point<int> centreOf (const juce::Component& c) const
        {
            return window.getLocalPoint (&c, c.getLocalBounds().getCentre());
        }

        void move (juce::Point<int> where, bool buttonDown)
        {
            eventTime += 20;
            window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where.toFloat(),
                                                buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)
                                                           : juce::ModifierKeys(),
                                                juce::MouseInputSource::defaultPressure,
                                                juce::MouseInputSource::defaultOrientation, eventTime);
        }

        void press (juce::Point<int> where)   { move (where, false); move (where, true); }
        void release (juce::Point<int> where) { move (where, false); }

        // Presses at `from` and drags to `to` in a few steps, without releasing.
        void pressAndDrag (juce::Point<int> from, juce::Point<int> to)
        {
            press (from);
            for (int i = 1; i <= 5; ++i)
                move (from + (to - from) * i / 5, true);
        }

    private:
        juce::Component& window;
        juce::int64 eventTime = juce::Time::currentTimeMillis();
    };
}
