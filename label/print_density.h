#pragma once
// How hard a dot-matrix printer strikes a label. A worn ribbon leaves bars
// too faint to scan; the cure printer manuals give is to strike them twice
// and in one direction only, so that both strikes' edges line up.

namespace sw {

enum class PrintDensity {
  // One strike per graphics pass, printed in both directions; text as
  // the printer's draft.
  kNormal,
  // Every graphics pass of the symbol struck twice at the same place, the
  // passes printed left to right only (ESC "U" 1), the text lines in
  // double-strike (ESC "G"). The label's size, places and grid are those
  // of kNormal.
  kDouble,
};

}  // namespace sw
