/*
 * Creates the tool's proxy with a pointer back to the tool, and defines the destructor out of
 * line.
 */
#include "workspace/workspacetool.h"

namespace Nuvra::Document {

WorkSpaceTool::WorkSpaceTool()
    : m_proxy(std::make_unique<Proxy>(this))
{
}

WorkSpaceTool::~WorkSpaceTool() = default;

} // namespace Nuvra::Document
