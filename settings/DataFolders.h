#pragma once

#include <juce_core/juce_core.h>

// The two folders every part of the plug-in keeps its files in, and the one way files in them
// are written. The common one holds installed
// content (kits, factory presets, the user guide); the user one holds user presets and
// settings.xml. Each call works the path out afresh, so a changed environment is seen at once.
//
// On macOS both are "Varnholmics/Kestrivel" under the system's and the user's "Application
// Support". Elsewhere they follow the XDG base directories: the user folder lies under
// $XDG_DATA_HOME (default ~/.local/share), and the common folder is the first existing
// "Varnholmics/Kestrivel" under the entries of $XDG_DATA_DIRS (default /usr/local/share:/usr/share),
// or the user folder when none has one, so that a per-user installation needs no root.

/** The folder of installed content; created when missing and writable. A folder that cannot
    be created is logged; the path is returned all the same.
*/
juce::File getCommonDataFolder();

/** The folder of the user's own files; created when missing. A folder that cannot be created
    is logged; the path is returned all the same.
*/
juce::File getUserDataFolder();

/** Replaces the file's content with the text, as UTF-8 with CRLF line ends. The text goes into a
    temporary file beside the target that then takes its place, and every write is checked, so a
    write that fails part-way (a full disk, say) leaves the old file whole and is reported.
*/
juce::Result replaceFileWithText (const juce::File& file, const juce::String& text);

/** The user guide's file name inside the common data folder. */
inline const juce::String userGuideFileName { "kestrivel_userGuide.pdf" };
