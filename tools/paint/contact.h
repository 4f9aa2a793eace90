// One PNG showing every picture the tool paints, for review.
#ifndef PAINT_CONTACT_H
#define PAINT_CONTACT_H

#include <string>

namespace paint {

// Reads the pictures back from dir and lays them out on one PNG at png_path.
bool write_contact_sheet(const std::string &dir, const std::string &png_path);

} // namespace paint

#endif
