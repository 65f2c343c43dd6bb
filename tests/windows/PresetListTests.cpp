/*
 * Checks the preset list from its parts up: the layout and scrolling of rows, the drawing and
 * clicking of a row, the listing of a folder and the path line. Rows are 32 high, and most of the
 * expected numbers follow from that and from a column of 144 by 336. Scroll offsets are the
 * container's top, so they run from 0 down to the column's height less the height of the rows.
 * Tests that use the wheel or the mouse put the column in a window on the desktop first, while
 * layout and painting are tested without one. The folder tests work in a temporary directory that
 * the fixture deletes.
 */
#include "DesktopMouse.h"
#include "WindowImages.h"

#include "FittedText.h"
#include "Palette.h"
#include "PresetFileViewer.h"
#include "PresetPath.h"
#include "PresetUiController.h"
#include "PresetViewer.h"
#include "WindowFont.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int columnWidth = 144;
    // Ten and a half rows high: ten rows fit, and the eleventh brings the scroll bar.
    constexpr int columnHeight = 336;

    /** A dark top-level window on the desktop holding one column where the browser puts its
        columns' tops.
    */
    class ColumnOnDesktop  : public juce::Component
    {
    public:
        // Keeps a reference to the column and doesn't own it. The column has to be declared before
        // this window so that it is destroyed after it.
        ColumnOnDesktop (PresetViewer& columnToShow, int height = columnHeight)
            : column (columnToShow)
        {
            setOpaque (true);
            setBounds (40, 40, 240, 400);
            addAndMakeVisible (column);
            column.setBounds (48, 16, columnWidth, height);
        }

        ~ColumnOnDesktop() override
        {
            // Detaches the column, which belongs to the test and lives on after this window.
            removeAllChildren();
        }

        void putOnDesktop()
        {
            // Creates the native window that turnWheel sends its events through, so this has to be
            // called first.
            addToDesktop (0);
            setVisible (true);
            dispatchPendingMessages();
        }

        /** A point of the column's scroll bar, in this window's coordinates. */
        juce::Point<int> onScrollBar (int y) const
        {
            // Takes the middle of the bar's width and a height measured from the bar's own top.
            return getLocalPoint (&column.scroller, juce::Point<int> (column.scroller.getWidth() / 2, y));
        }

        /** One event of the mouse wheel over the point, as the windowing system delivers it. */
        void turnWheel (juce::Point<int> position, float deltaY)
        {
            // The pointer is moved to the same place first, so the desktop's mouse position agrees
            // with the event. The desktop wants screen coordinates, while the peer takes the
            // position within this window.
            juce::Desktop::setMousePosition (localPointToGlobal (position));
            const juce::MouseWheelDetails wheel { 0.0f, deltaY, false, false, false };
            getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(),
                                         juce::Time::currentTimeMillis(), wheel);
            dispatchPendingMessages();
        }

        void paint (juce::Graphics& g) override    { g.fillAll (Palette::windowBackground); }

        PresetViewer& column;
    };

    void addRows (PresetViewer& column, int count)
    {
        // The files don't exist and needn't: a row takes its name from the path, so these read
        // "row 0", "row 1" and so on.
        for (int i = 0; i < count; ++i)
            column.add_item (juce::File ("/no/such/folder").getChildFile ("row " + juce::String (i) + ".preset"));
    }

    juce::StringArray namesOf (const PresetViewer& column)
    {
        juce::StringArray names;

        for (const auto& row : column.items)
            names.add (row->get_name());

        return names;
    }

    // Lists the marked rows by name, so a mark left behind by mistake shows up as a second name.
    juce::String markedIn (const PresetViewer& column)
    {
        juce::StringArray marked;

        for (const auto& row : column.items)
            if (row->selected)
                marked.add (row->get_name());

        return marked.joinIntoString (",");
    }

    /** A controller over folders of the test's own, for the preset extension only. */
    class Presets  : public PresetUiController
    {
    public:
        explicit Presets (const juce::File& root)
            : PresetUiController (root.getChildFile ("User Presets"), root.getChildFile ("Factory Presets"))
        {
        }

        // These tests list and mark files without loading them, so the controller has no sound to
        // save or restore.
        juce::ValueTree getState() override                 { return {}; }
        void setState (const juce::ValueTree&) override     {}
    };

    class PresetFolderTest  : public testing::Test
    {
    protected:
        ~PresetFolderTest() override
        {
            // Runs before the members are destroyed, so root is still valid here.
            root.deleteRecursively();
        }

        juce::File make (const juce::String& relativePath)
        {
            const auto file = folder.getChildFile (relativePath);

            // A trailing slash asks for a folder, anything else for an empty file. Creating either
            // also creates the folders above it, so the listed folder comes into being with the
            // first call.
            if (relativePath.endsWithChar ('/'))
                file.createDirectory();
            else
                file.create();

            return file;
        }

        // The random part gives each test a directory of its own, so tests running at the same
        // time don't see each other's files. The two members below are built from root and must
        // stay after it.
        const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getChildFile ("kestrivel-preset-lists-" + juce::Uuid().toString());
        const juce::File folder = root.getChildFile ("User Presets/Listed");
        Presets presets { root };
    };
}

//==============================================================================
TEST (PresetContainer, RowsFillTheColumnAndLeaveRoomForTheScrollBarOnlyWhenTheyDoNotFit)
{
    struct Case
    {
        int rows;
        int height;
        int contentHeight;
        int contentWidth;
        bool scrollBarShows;
        int thumbHeight;
    };

    // The bar takes 10 of the width, which leaves 134, and shows only when the rows are higher
    // than the column: ten rows in 320 fit exactly. The thumb's height is the column's height
    // squared over the content's, rounded down: 336 * 336 / 352 gives 320, and for a hundred rows
    // 336 * 336 / 3200 gives 35.
    const Case cases[] = {
        { 0,   columnHeight, 0,    144, false, 0 },
        { 8,   columnHeight, 256,  144, false, 0 },
        { 10,  columnHeight, 320,  144, false, 0 },
        { 10,  320,          320,  144, false, 0 },
        { 11,  columnHeight, 352,  134, true,  320 },
        { 12,  columnHeight, 384,  134, true,  294 },
        { 100, columnHeight, 3200, 134, true,  35 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rows) + " rows in " + juce::String (c.height));
        PresetViewer column;
        column.setBounds (0, 0, columnWidth, c.height);
        addRows (column, c.rows);

        EXPECT_EQ (column.container.getBounds(), juce::Rectangle<int> (0, 0, c.contentWidth, c.contentHeight));
        EXPECT_EQ (column.scroller.isVisible(), c.scrollBarShows);
        // The bar keeps its place at the right edge even while it is hidden.
        EXPECT_EQ (column.scroller.getBounds(), juce::Rectangle<int> (columnWidth - 10, 0, 10, c.height));

        if (c.scrollBarShows)
        {
            EXPECT_EQ (column.scroller.thumbHeight, c.thumbHeight);
            EXPECT_EQ (column.scroller.thumbY, 0.0f);
        }

        // Rows are stacked without gaps and are as wide as the content, so they narrow when the
        // bar appears. Row 3 starts at 96.
        for (int i = 0; i < c.rows; ++i)
            EXPECT_EQ (column.items[(size_t) i]->getBounds(), juce::Rectangle<int> (0, 32 * i, c.contentWidth, 32)) << i;
    }
}

TEST (PresetContainer, KeepsItsPlaceAsRowsComeAndGoButNeverEndsAboveTheColumnsBottom)
{
    PresetViewer column;
    ColumnOnDesktop window (column);
    window.putOnDesktop();
    addRows (column, 20);
    // Calls the scroller's callback directly, as a way to place the rows without a mouse. Twenty
    // rows are 640 high, so -160 lies well within the range down to -304.
    column.scroller.onScrollOffset (-160);

    column.add_item (juce::File ("/no/such/folder/one more.preset"));
    EXPECT_EQ (column.container.getY(), -160) << "a row more keeps the place";

    // 21 rows end 512 below their top; from 16 rows on, the end would come above the column's.
    for (const auto& [rowsLeft, top] : { std::pair { 17, -160 }, { 16, -160 }, { 15, -144 }, { 12, -48 } })
    {
        // The rows are taken straight out of the list without telling the column, so the container
        // has to adjust itself as each one goes.
        while ((int) column.items.size() > rowsLeft)
            column.items.pop_back();

        // The lowest top allowed is 336 less the height of the rows. For 16 rows that is 336 - 512
        // = -176, so -160 stands; for 15 it is 336 - 480 = -144, and the rows are pulled down to
        // it.
        EXPECT_EQ (column.container.getY(), top) << rowsLeft << " rows left";
    }

    // Three rows are 96 high, so nothing of the old offset may remain.
    column.remove_items();
    addRows (column, 3);
    EXPECT_EQ (column.container.getY(), 0) << "rows that fit start at the top";
    EXPECT_FALSE (column.scroller.isVisible());
}

TEST (PresetViewer, AColumnNotOnScreenHasNoRowsLeftOnceTheyAreTakenAway)
{
    PresetViewer column;
    // The column has no window here, so its layout can't depend on being shown or on a repaint.
    column.setBounds (0, 0, columnWidth, columnHeight);
    addRows (column, 12);
    ASSERT_TRUE (column.scroller.isVisible());

    column.remove_items();

    // The content gets back the full width that the scroll bar had taken and has no height left.
    EXPECT_EQ (column.container.getBounds(), juce::Rectangle<int> (0, 0, columnWidth, 0));
    EXPECT_FALSE (column.scroller.isVisible());
}

TEST (PresetScroller, ItsThumbFollowsTheRowsPlace)
{
    PresetViewer column;
    column.setBounds (0, 0, columnWidth, columnHeight);
    addRows (column, 12);

    // 48 units of travel for the rows against 42 for the thumb.
    for (const auto& [top, thumbY] : { std::pair { 0, 0.0f }, { -24, 21.0f }, { -48, 42.0f } })
    {
        // The thumb moves in proportion to the rows: a top of -24 is half of 48, so the thumb
        // stands at half of 42, which is 21.
        column.scroller.onScrollOffset (top);
        EXPECT_EQ (column.container.getY(), top);
        EXPECT_FLOAT_EQ (column.scroller.thumbY, thumbY) << top;
    }
}

TEST (PresetViewer, EachWheelEventMovesTheRowsByOneRowWithinTheirRange)
{
    struct Case
    {
        const char* name;
        int rows;
        int startTop;
        float deltaY;
        int expectedTop;
    };

    // The sign of the turn gives the direction, and its size doesn't count: one event is one row
    // of 32, whether the delta is 0.1 or 40. The result is then kept within the range, so with
    // twelve rows a step down from -32 stops at -48 and not at -64.
    const Case cases[] = {
        { "up at the top",                 12, 0,   0.5f,  0 },
        { "down from the top",             12, 0,   -0.1f, -32 },
        { "down far, still one row",       12, 0,   -40.0f, -32 },
        { "up far, still one row",         20, -192, 40.0f, -160 },
        { "down to the bottom",            12, -32, -0.5f, -48 },
        { "down at the bottom",            12, -48, -0.5f, -48 },
        { "up from the bottom",            12, -48, 0.5f,  -16 },
        { "no vertical turn",              12, -32, 0.0f,  -32 },
        { "rows that fit the column",      8,  0,   -0.5f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PresetViewer column;
        ColumnOnDesktop window (column);
        window.putOnDesktop();
        addRows (column, c.rows);
        column.scroller.onScrollOffset (c.startTop);

        // Over a row, which hands the wheel on to its column.
        const auto overRow = window.getLocalPoint (&column, juce::Point<int> (40, 100));
        // Makes sure that the wheel really turns over a row. Height 100 lies on row 3 when the
        // rows are at the top, and on row 9 with a start of -192.
        ASSERT_NE (dynamic_cast<PresetItem*> (window.getComponentAt (overRow)), nullptr);
        window.turnWheel (overRow, c.deltaY);

        EXPECT_EQ (column.container.getY(), c.expectedTop);
    }
}

TEST (PresetViewer, TheWheelOverTheScrollBarMovesTheRowsToo)
{
    PresetViewer column;
    ColumnOnDesktop window (column);
    window.putOnDesktop();
    addRows (column, 12);

    // The thumb covers the bar from 0 to 294, so height 300 is below it. The wheel still moves by
    // one row there, unlike a press.
    window.turnWheel (window.onScrollBar (300), -1.0f);

    EXPECT_EQ (column.container.getY(), -32);
}

TEST (PresetScroller, PressesAndDragsOnTheBarMoveTheRows)
{
    // Twelve rows in the column: the thumb is 294 high with 42 units to travel, the rows 48.
    struct Case
    {
        const char* name;
        int startTop;
        int pressY;
        // Empty when the button is pressed and let go at one place.
        std::optional<int> dragToY;
        // The thumb's top between the press, or the drag, and the release.
        float thumbWhileHeld;
        int expectedTop;
    };

    // A drag keeps the thumb under the point where it was taken: from 147 to 168 is 21 down, and
    // the rows move 21 * 48 / 42 = 24. A press above the thumb brings its top to the pointer, and
    // one below brings its bottom there: 320 - 294 = 26. The rows' offset loses its fraction, so
    // 10 * 48 / 42 = 11.4 gives -11.
    const Case cases[] = {
        { "drag the thumb to the bottom",   0,   147, 1000,  42.0f, -48 },
        { "drag the thumb back to the top", -48, 189, -1000, 0.0f,  0 },
        { "drag the thumb half way",        0,   147, 168,   21.0f, -24 },
        { "press on the thumb",             0,   100, {},    0.0f,  0 },
        { "press above the thumb",          -48, 10,  {},    10.0f, -11 },
        { "press below the thumb",          0,   320, {},    26.0f, -29 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PresetViewer column;
        ColumnOnDesktop window (column);
        window.putOnDesktop();
        addRows (column, 12);
        column.scroller.onScrollOffset (c.startTop);

        DesktopMouse mouse (window);
        // The press alone already moves the thumb when it lands beside it, before any drag.
        mouse.press (window.onScrollBar (c.pressY));

        if (c.dragToY.has_value())
            mouse.moveTo (window.onScrollBar (*c.dragToY));

        EXPECT_TRUE (column.scroller.dragging);
        EXPECT_FLOAT_EQ (column.scroller.thumbY, c.thumbWhileHeld);
        EXPECT_EQ (column.container.getY(), c.expectedTop);

        // Lets go where the pointer already is, so a move of the rows at this point could only
        // come from the release itself.
        mouse.release (window.onScrollBar (c.dragToY.value_or (c.pressY)));

        EXPECT_FALSE (column.scroller.dragging);
        EXPECT_EQ (column.container.getY(), c.expectedTop) << "the release moves nothing further";
    }
}

//==============================================================================
TEST (PresetItem, ShowsAPresetsNameWithoutItsExtensionAndAFoldersWholeName)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("kestrivel-preset-item-" + juce::Uuid().toString());
    // The folder has to exist, because its name looks like a file with an extension. The two
    // presets below are never created and are still shown as presets.
    folder.getChildFile ("Drums.old").createDirectory();

    EXPECT_EQ (PresetItem (folder.getChildFile ("Bass Line.preset")).get_name(), "Bass Line");
    // Only the last extension goes, so a dot within the name stays.
    EXPECT_EQ (PresetItem (folder.getChildFile ("v1.2.preset")).get_name(), "v1.2");
    EXPECT_EQ (PresetItem (folder.getChildFile ("Drums.old")).get_name(), "Drums.old");

    // The checks above are expectations and not assertions, so this clean-up runs even when one of
    // them fails.
    folder.deleteRecursively();
}

TEST (PresetItem, IsFilledWhenMarkedLitWhenHoveredAndAlwaysHasItsLine)
{
    struct Case
    {
        bool selected;
        bool hovered;
        juce::uint8 fillAlpha;
    };

    // The mark wins over the hover: a row with both has the fill of a marked one, 0x80, and the
    // two don't add up.
    for (const auto& c : { Case { false, false, 0 }, Case { false, true, 0x40 }, Case { true, false, 0x80 }, Case { true, true, 0x80 } })
    {
        SCOPED_TRACE (juce::String ("selected ") + (c.selected ? "yes" : "no") + ", hovered " + (c.hovered ? "yes" : "no"));
        PresetItem row (juce::File ("/no/such/folder/A.preset"));
        row.setBounds (0, 0, columnWidth, 32);
        row.selected = c.selected;
        row.hovered = c.hovered;

        const auto image = WindowImages::paintOf (row);
        // Right of the name, above the line; and the line along the bottom edge, over the fill.
        const auto fill = image.getPixelAt (120, 10);
        const auto line = image.getPixelAt (120, 31);
        // The line has alpha 0x1a, which is 26, and is laid over the fill, so it adds only a share
        // of what the fill leaves open. Over no fill that gives 26, over 0x40 it is 64 + 19 = 83,
        // and over 0x80 it is 128 + 12 = 140.
        const auto lineAlpha = c.fillAlpha + 0x1a * (255 - c.fillAlpha) / 255;

        EXPECT_NEAR (fill.getAlpha(), c.fillAlpha, 1);
        EXPECT_NEAR (line.getAlpha(), lineAlpha, 1);

        // Fill and line are both white and differ in alpha alone. A pixel that is fully
        // transparent has no colour to check.
        for (const auto& drawn : { fill, line })
            EXPECT_TRUE (drawn.getAlpha() == 0 || drawn.getBrightness() >= 0.98f) << drawn.toString();

        // The name, indented by 8 and in the row's half-white.
        const auto ink = WindowImages::inkBounds (image, image.getPixelAt (120, 10), { 0, 0, 100, 30 }, 8);
        // A letter may start a pixel or two after its origin, hence the small range.
        EXPECT_GE (ink.getX(), 8);
        EXPECT_LE (ink.getX(), 10);
    }
}

TEST (PresetItem, PutsTheCapitalsOfItsNameInTheMiddleOfTheRowAndNarrowsALongOne)
{
    // Capitals alone have no descenders, so the ink's height is that of the capitals. The second
    // name is too long for the column at its natural width.
    for (const auto* name : { "HAT", "KICK DRUM HEAVY ROLLING THUNDER" })
    {
        SCOPED_TRACE (name);
        PresetItem row (juce::File ("/no/such/folder").getChildFile (juce::String (name) + ".preset"));
        row.setBounds (0, 0, columnWidth, 32);

        // Above the line along the bottom.
        const auto ink = WindowImages::inkBounds (WindowImages::paintOf (row), juce::Colours::transparentBlack, { 0, 0, columnWidth, 31 }, 8);
        // The middle of a row 32 high, give or take one pixel for rounding.
        EXPECT_NEAR (ink.toFloat().getCentreY(), 16.0f, 1.0f);
        EXPECT_GE (ink.getX(), 8);
        EXPECT_LE (ink.getRight(), columnWidth);
    }
}

TEST (PresetContainer, AClickMarksOnlyItsRowAndReportsItOnce)
{
    PresetViewer column;
    ColumnOnDesktop window (column);
    window.putOnDesktop();
    addRows (column, 5);
    // Marks another row first, so that the click has a mark to take away. The callback isn't set
    // yet, so this selection can't be counted as a report.
    column.container.select (column.items[1].get(), false);

    juce::Array<PresetItem*> reported;
    column.onItemSelected = [&reported] (PresetItem* row) { reported.add (row); };

    DesktopMouse mouse (window);
    mouse.click (mouse.centreOf (*column.items[3]));

    // Comparing the whole array checks both the row and the count: a second report would make it
    // longer.
    EXPECT_EQ (reported, juce::Array<PresetItem*> { column.items[3].get() });
    EXPECT_EQ (markedIn (column), "row 3");
}

//==============================================================================
TEST_F (PresetFolderTest, ListsFoldersAndPresetsTogetherByPathIgnoringCaseAndNothingElse)
{
    // Three of these are to be listed. The others are left out for their kind, for an extension in
    // another case or for being hidden, and that goes for the hidden folder too.
    make ("Drums/");
    make ("b.preset");
    make ("A.preset");
    make ("notes.txt");
    make ("x.PRESET");
    make ("y.Preset");
    make (".hidden.preset");
    make (".Hidden/");

    PresetFileViewer column (presets);
    column.folder = folder.getFullPathName();
    // An empty selection makes the column read its folder and mark nothing.
    column.show_folder ({});

    EXPECT_EQ (namesOf (column), juce::StringArray ({ "A", "b", "Drums" }));
    // The files are kept in the same order as the rows.
    EXPECT_EQ (column.files, juce::Array<juce::File> ({ folder.getChildFile ("A.preset"), folder.getChildFile ("b.preset"),
                                                        folder.getChildFile ("Drums") }));
    EXPECT_EQ (markedIn (column), "");
}

TEST_F (PresetFolderTest, MarksTheSelectionAndListsAgainOnlyWhenItIsNotListed)
{
    const auto a = make ("A.preset");
    const auto b = make ("b.preset");

    PresetFileViewer column (presets);
    column.folder = folder.getFullPathName();
    // The column is still empty, so the file isn't listed yet and this call reads the folder
    // before it marks.
    column.show_folder (b.getFullPathName());
    EXPECT_EQ (markedIn (column), "b");

    // A listed file is only marked: the rows stay the same rows.
    juce::Component::SafePointer<PresetItem> firstRow (column.items.front().get());
    // Added behind the column's back. It must stay out of the rows as long as a listed file is
    // selected.
    make ("c.preset");
    column.show_folder (a.getFullPathName());
    EXPECT_EQ (markedIn (column), "A");
    EXPECT_EQ (firstRow.getComponent(), column.items.front().get());
    EXPECT_EQ (namesOf (column), juce::StringArray ({ "A", "b" }));

    // A file that is not listed makes the column read its folder again.
    column.show_folder (folder.getChildFile ("c.preset").getFullPathName());
    // The old rows were destroyed and replaced, even those whose files are still there.
    EXPECT_EQ (firstRow, nullptr);
    EXPECT_EQ (namesOf (column), juce::StringArray ({ "A", "b", "c" }));
    EXPECT_EQ (markedIn (column), "c");

    // So does no selection at all, which marks nothing.
    b.deleteFile();
    column.show_folder ({});
    EXPECT_EQ (namesOf (column), juce::StringArray ({ "A", "c" }));
    EXPECT_EQ (markedIn (column), "");
}

TEST_F (PresetFolderTest, AColumnGivenItsFilesShowsThemWithoutReadingAFolder)
{
    const juce::Array<juce::File> roots { presets.factoryFolder, presets.userFolder };
    // Filled by the constructor alone: there is no call to show_folder, and the folder's path
    // stays empty.
    PresetFileViewer column (presets, roots);

    EXPECT_EQ (namesOf (column), juce::StringArray ({ "Factory Presets", "User Presets" }));
    EXPECT_EQ (column.files, roots);
    EXPECT_TRUE (column.folder.isEmpty());
}

TEST_F (PresetFolderTest, AnEmptyOrMissingFolderShowsThatThereAreNoFiles)
{
    // The fixture only names this folder, so it has to be created here to be the empty one and not
    // a second missing one.
    folder.createDirectory();

    const auto drawnEmptyNote = []
    {
        // Drawn here as the column must draw it, over the same background.
        juce::Image image (juce::Image::ARGB, columnWidth, columnHeight, true);
        juce::Graphics g (image);
        g.setColour (Palette::whiteMid);
        // Text, height and placing have to match the column's own drawing exactly, because the
        // images are compared pixel by pixel.
        FittedText::draw (g, "no files to show", WindowFont::make (WindowFont::createTypeface(), 20.0f),
                          { 0, 0, columnWidth, columnHeight }, juce::Justification::centred);
        return image;
    }();

    // An empty folder, one that doesn't exist and no folder at all must look the same.
    for (const auto& shown : { folder, folder.getChildFile ("Missing"), juce::File() })
    {
        SCOPED_TRACE (shown.getFullPathName());
        PresetFileViewer column (presets);
        column.setBounds (0, 0, columnWidth, columnHeight);
        column.folder = shown.getFullPathName();
        column.show_folder ({});

        EXPECT_TRUE (column.items.empty());
        EXPECT_TRUE (WindowImages::areIdentical (WindowImages::paintOf (column), drawnEmptyNote));
    }

    // With a row, the column itself draws nothing.
    make ("A.preset");
    PresetFileViewer column (presets);
    column.setBounds (0, 0, columnWidth, columnHeight);
    column.folder = folder.getFullPathName();
    column.show_folder ({});
    // The note has to go as soon as there is a row, or it would show through behind the list.
    EXPECT_TRUE (WindowImages::inkBounds (WindowImages::paintOf (column), juce::Colours::transparentBlack, 0).isEmpty());
}

TEST_F (PresetFolderTest, PresetsWhoseNamesDifferOnlyInCaseAreTwoRowsEachMarkedByItself)
{
    // Needs a file system that tells the two names apart; elsewhere the second call would find the
    // first file, and there would be one row.
    const auto lower = make ("bass.preset");
    const auto upper = make ("Bass.preset");

    PresetFileViewer column (presets);
    column.folder = folder.getFullPathName();

    for (const auto& [file, marked] : { std::pair { lower, 1 }, { upper, 0 } })
    {
        column.show_folder (file.getFullPathName());
        ASSERT_EQ (column.items.size(), 2u);
        // The capital sorts first, so "Bass" is row 0 and "bass" row 1. Matching the selection
        // without regard to case would mark the wrong row or both.
        EXPECT_EQ (column.items[(size_t) marked]->file, file);
        EXPECT_TRUE (column.items[(size_t) marked]->selected);
        EXPECT_FALSE (column.items[(size_t) (1 - marked)]->selected);
    }
}

//==============================================================================
TEST (PresetPath, DrawsTheSelectionAfterItsPrefixWhollyAboveAFaintLine)
{
    struct Case
    {
        const char* text;
        // Whether the text with its prefix is wider than the line's 272 and so has to be squeezed.
        bool narrowed;
    };

    for (const auto& c : { Case { "", false }, Case { "Kestrivel/Factory Presets", false },
                           Case { "Drums/Snare Rolls With A Name Much Too Long.preset", true } })
    {
        SCOPED_TRACE (c.text);
        PresetPath line;
        line.setBounds (0, 0, 272, 16);
        line.text = c.text;

        const auto image = WindowImages::paintOf (line);

        // The line along the bottom, untouched by the text above it, descenders and all.
        for (int x = 0; x < 272; ++x)
            ASSERT_EQ (image.getPixelAt (x, 15), juce::Colour (0x40ffffff)) << x;

        // Looks at the 15 pixel rows above the line, so that the line itself isn't taken for text.
        const auto ink = WindowImages::inkBounds (image, juce::Colours::transparentBlack, { 0, 0, 272, 15 }, 8);
        EXPECT_LE (ink.getX(), 1) << "left-justified";
        EXPECT_LE (ink.getRight(), 272);
        EXPECT_GE (ink.getY(), 1);

        const auto font = WindowFont::make (WindowFont::createTypeface(), 15.0f);
        // The natural width, measured with the prefix in the same font and height that the line is
        // expected to use.
        const auto width = font.getStringWidthFloat (juce::String ("Selected: ") + c.text);
        // Checks the case itself: if the font made the long text fit, the test would no longer
        // cover narrowing.
        EXPECT_EQ (width > 272.0f, c.narrowed);
        // Text that fits keeps its natural width, and longer text fills the 272. The tolerance
        // allows for the space a font leaves around its first and last letters. With an empty text
        // the prefix is still drawn.
        EXPECT_NEAR ((float) ink.getWidth(), juce::jmin (width, 272.0f), 6.0f);
    }
}
