#pragma once

// Ends each case as a process of its own would: what the case left in the
// process-wide registries is dropped, so the next case starts as the first
// did whatever ran before it. Both test mains install it.
void installCaseIsolation();
