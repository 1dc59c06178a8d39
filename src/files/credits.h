#pragma once
// The libraries the program ships, with their licences, for the About box,
// `--version` and the page: one table, so no front end forgets one.

#include <string>
#include <vector>

namespace tornex {

struct LibraryCredit {
  std::string Name;     // "zlib"
  std::string Version;  // as built; empty where the library states none
  std::string Licence;  // "Zlib licence", "MIT licence", ...
  std::string Use;      // what the program uses it for, for a person
};

// The libraries below the window and the page that every front end links:
// the picture codecs, the deflate of the uploader's asset blocks and the mesh
// simplifier. Front ends add their own (Qt, the page's zip library).
std::vector<LibraryCredit> CoreLibraryCredits();

// "zlib 1.2.13 (Zlib licence): ..." one line for a person.
std::string CreditLine(const LibraryCredit& credit);

}  // namespace tornex
