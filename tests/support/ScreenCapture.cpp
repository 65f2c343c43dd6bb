/*
 * Reads pixels back from the X server's root window, compares successive captures until the
 * picture stops changing, and saves pictures as PNG. Each capture opens and closes its own display
 * connection, so no state is kept between calls. Failure shows as an invalid image, which the
 * comparison and the PNG writer both turn away.
 */
#include "ScreenCapture.h"

#include <juce_core/juce_core.h>

#include <cstring>

// Last: Xlib's macros (None, Bool, Status, …) would break the headers after it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

juce::Image captureScreenArea (juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay (nullptr);

    // A zero width or height is an error in an X request, so an empty area returns before one is
    // sent.
    if (display == nullptr || area.isEmpty())
    {
        if (display != nullptr)
            XCloseDisplay (display);

        return {};
    }

    // Waits only for this connection's requests; painting by other clients is what
    // captureSettledScreenArea() waits for.
    XSync (display, False);
    juce::Image result;

    if (auto* image = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                 (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap))
    {
        // The pixels are left uncleared because the loop below sets every one.
        result = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // Takes the pixel as 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
                const auto value = XGetPixel (image, x, y);
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((value >> 16) & 0xff),
                                                           (juce::uint8) ((value >> 8) & 0xff),
                                                           (juce::uint8) (value & 0xff)));
            }
        }

        XDestroyImage (image);
    }

    XCloseDisplay (display);
    return result;
}

namespace
{
    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
            return false;

        const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);

        // Compares row by row and only the bytes of real pixels, since rows may end in padding
        // whose content means nothing.
        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (first.getLinePointer (y), second.getLinePointer (y), (size_t) (a.getWidth() * first.pixelStride)) != 0)
                return false;

        return true;
    }
} // namespace

juce::Image captureSettledScreenArea (juce::Rectangle<int> area, const std::function<void()>& between)
{
    auto previous = captureScreenArea (area);

    // between() runs before each new capture, so the caller can let painting go on. After 50 tries
    // the last capture is returned even if it never settled. Invalid images do not count as equal,
    // so without a display all 50 tries run.
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        between();
        auto next = captureScreenArea (area);

        if (samePixels (previous, next))
            return next;

        previous = next;
    }

    return previous;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    if (! image.isValid() || ! file.getParentDirectory().createDirectory())
        return false;

    // FileOutputStream appends to an existing file, so the old one must go first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}
