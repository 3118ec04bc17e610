// The licence the About window shows: the text of LICENSE, with the CR LF
// line ends a Windows edit field needs to break its lines.
#pragma once

extern const char LicenceNotice[];
