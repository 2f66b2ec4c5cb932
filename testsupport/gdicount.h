// Live GDI objects of this process, for tests that must leave none behind. Windows answers
// GetGuiResources; Wine 8 answers 0 there, so under Wine the process's GDI handle table (reached
// through the PEB) is counted instead.
#pragma once

namespace testsupport {

// Number of GDI objects this process holds now (-1 if it cannot be told).
long LiveGdiObjects();

}  // namespace testsupport
