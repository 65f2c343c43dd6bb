#pragma once

#include "TesseraEvents.h"
#include "TesseraPlatform.h"

#include <initializer_list>
#include <memory>

/** A list message as the patch sends it from the named outport, for tests that play the patch's
    part towards a view.
*/
inline Tessera::MessageEvent listMessage (const char* outport, std::initializer_list<double> values)
{
    Tessera::MessageEvent message;
    message.tag = Tessera::computeMessageTag (outport);
    message.type = Tessera::MessageEvent::List;
    message.list = std::make_shared<Tessera::list>();

    for (const auto value : values)
        message.list->push (value);

    return message;
}
