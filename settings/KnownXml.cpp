/*
 * Builds the schemas that say which elements, attributes and children a text may hold and how many
 * bytes it may have. Each one is a function-local static: it is made on the first call, once even
 * when several threads ask together, and later calls return the same object. An element is given
 * as its name, its attributes and then its children.
 */
#include "KnownXml.h"

#include "Identifiers.h"

namespace KnownXml
{
    namespace
    {
        constexpr size_t kibibyte = 1024;

        // Host state and preset share this root, so an attribute added here is known to both.
        // Without the mappings child, a MIDI_CC_MAPPINGS block inside a preset is an unknown name.
        XmlSchema::Element stateRoot (bool withMappings)
        {
            XmlSchema::Element root { Ids::KESTRIVEL, { Ids::provider, Ids::kit, Ids::isFactory }, { Ids::PARAM } };

            if (withMappings)
                root.children.push_back (Ids::MIDI_CC_MAPPINGS);

            return root;
        }

        XmlSchema::Element parameter()
        {
            return { Ids::PARAM, { Ids::id, Ids::value }, {} };
        }
    } // namespace

    const XmlSchema& hostState()
    {
        static const XmlSchema schema (1024 * kibibyte, {
            stateRoot (true),
            parameter(),
            { Ids::MIDI_CC_MAPPINGS, {}, { Ids::MIDI_CC_MAPPING } },
            { Ids::MIDI_CC_MAPPING, { Ids::ccNumber, Ids::parameterIdentifier, Ids::min, Ids::max }, {} },
        });

        return schema;
    }

    const XmlSchema& preset()
    {
        static const XmlSchema schema (1024 * kibibyte, { stateRoot (false), parameter() });
        return schema;
    }

    const XmlSchema& kitDescription()
    {
        static const XmlSchema schema (256 * kibibyte, {
            { Ids::KIT, { Ids::name, Ids::provider }, { Ids::SAMPLES } },
            { Ids::SAMPLES, {}, { Ids::SAMPLE } },
            { Ids::SAMPLE, { Ids::id, Ids::group, Ids::gain, Ids::pan, Ids::pitch }, {} },
        });

        return schema;
    }

    const XmlSchema& settings()
    {
        static const XmlSchema schema (64 * kibibyte, {
            { Ids::SETTINGS,
              { Ids::theme, Ids::windowWidth, Ids::windowHeight, Ids::midiNotes,
                Ids::checkForUpdates, Ids::lastUpdateCheck, Ids::releaseNotesUrl },
              {} },
        });

        return schema;
    }
} // namespace KnownXml
