/*
 * Hands every message index the same static record, so the returned reference stays valid after
 * the call.
 */
#include "TesseraPatcherInterface.h"

namespace Tessera
{

const MessageInfo& PatcherInterfaceImpl::emptyMessageInfo() noexcept
{
    static const MessageInfo empty { "", MessageDirectionNone };
    return empty;
}

const MessageInfo& PatcherInterfaceImpl::getMessageInfo (size_t) const
{
    return emptyMessageInfo();
}

} // namespace Tessera
