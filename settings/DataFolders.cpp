#include "DataFolders.h"

namespace
{
    const char* const companyFolderName = "Varnholmics";
    const char* const productFolderName = "Kestrivel";

    juce::File getProductFolderIn (const juce::File& base)
    {
        return base.getChildFile (companyFolderName).getChildFile (productFolderName);
    }

    // Something already at the path, even a plain file, is left as it is: the callers then find
    // nothing in it, which is safer than replacing whatever the user keeps there.
    juce::File createWhenMissing (const juce::File& folder)
    {
        if (! folder.exists())
        {
            const auto result = folder.createDirectory();

            if (result.failed())
                juce::Logger::writeToLog ("Could not create the data folder " + folder.getFullPathName()
                                          + ": " + result.getErrorMessage());
        }

        return folder;
    }

   #if ! JUCE_MAC
    // The XDG rules ignore relative paths; a juce::File can't hold one either.
    juce::StringArray getAbsolutePaths (const juce::String& paths)
    {
        juce::StringArray result;

        for (const auto& path : juce::StringArray::fromTokens (paths, ":", ""))
        {
            if (path.isEmpty())
                continue;

            if (juce::File::isAbsolutePath (path))
                result.add (path);
            else
                juce::Logger::writeToLog ("Ignoring the relative path \"" + path + "\" in XDG_DATA_DIRS");
        }

        return result;
    }

    juce::File getXdgDataHome()
    {
        const auto path = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

        if (juce::File::isAbsolutePath (path))
            return juce::File (path);

        if (path.isNotEmpty())
            juce::Logger::writeToLog ("Ignoring the relative path \"" + path + "\" in XDG_DATA_HOME");

        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    }

    juce::StringArray getXdgDataDirs()
    {
        auto paths = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {});

        if (paths.isEmpty())
            paths = "/usr/local/share:/usr/share";

        return getAbsolutePaths (paths);
    }
   #endif
} // namespace

juce::File getCommonDataFolder()
{
   #if JUCE_MAC
    return createWhenMissing (getProductFolderIn (juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
                                                      .getChildFile ("Application Support")));
   #else
    for (const auto& path : getXdgDataDirs())
    {
        const auto folder = getProductFolderIn (juce::File (path));

        if (folder.isDirectory())
            return folder;
    }

    return getUserDataFolder();
   #endif
}

juce::File getUserDataFolder()
{
   #if JUCE_MAC
    return createWhenMissing (getProductFolderIn (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                                      .getChildFile ("Application Support")));
   #else
    return createWhenMissing (getProductFolderIn (getXdgDataHome()));
   #endif
}

juce::Result replaceFileWithText (const juce::File& file, const juce::String& text)
{
    juce::MemoryOutputStream bytes;
    bytes.writeText (text, false, false, "\r\n");

    const auto failure = [&file] (const juce::String& reason)
    {
        return juce::Result::fail ("Could not write " + file.getFullPathName() + ": " + reason);
    };

    // juce::File::replaceWithText would do the same without looking at how the writes went, and
    // so could put a cut-off file in place of a whole one.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        // Unbuffered, so that the write's own outcome tells whether all of it arrived.
        juce::FileOutputStream out (temporary.getFile(), 0);

        if (out.failedToOpen())
            return failure (out.getStatus().getErrorMessage());

        if (! out.write (bytes.getData(), bytes.getDataSize()))
            return failure (out.getStatus().failed() ? out.getStatus().getErrorMessage() : "the file was cut short");

        out.flush();

        if (out.getStatus().failed())
            return failure (out.getStatus().getErrorMessage());
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return failure ("the new file could not take the old one's place");

    return juce::Result::ok();
}
