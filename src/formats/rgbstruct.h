#pragma once

// A plain {red, green, blue} record: one entry of a TIFF colour map, one converted colour.

namespace Nuvra::Document::FileFormat {

template <class T> struct RGBstruct
{
    T red {};
    T green {};
    T blue {};
};

} // namespace Nuvra::Document::FileFormat
