#pragma once

// Whether assistive technology (a screen reader, a magnifier) listens
// through the platform's accessibility bridge: only then are the sheet's
// changes worth working out and telling.
namespace ReaderBridge {

bool Listening();
// Tests run without a bridge and listen through QAccessible's update
// handler instead.
void ListenInTests(bool on);

} // namespace ReaderBridge
