// The Bigfile archive writer: members in, archive bytes out, by the layout and
// storage rule of bigfile-format.h. bigpack create and the browser studio (which
// packs the edited show in the page) both write archives with it, so they
// come out byte for byte the same for the same members.
//
// Like bigfile-format, it needs none of the program's services: it only
// computes, and describes a fault in text for the caller to report.
#pragma once

#include <string>
#include <vector>

struct BigfileMember {
    std::string name;                  // lower case, '\' between folders, < 32 characters
    std::vector<unsigned char> bytes;  // the plain bytes
};

// The stored form of one block: NRV2B (UCL, 8-bit) when that is strictly
// smaller than the plain bytes, checked to unpack to them, else the plain
// bytes scrambled with the key. False with problem set when the compressor
// fails.
bool StoreBigfileBlock(const std::vector<unsigned char>& plain, std::vector<unsigned char>* stored,
                       std::string* problem);

// The whole archive: the members' stored bytes from offset 0 in the given
// order, then the stored directory, then the footer. False with problem set
// (naming the member) when a name is empty, too long or given twice, or the
// archive would pass 2 GiB; *archive is then unchanged.
bool WriteBigfile(const std::vector<BigfileMember>& members, std::vector<unsigned char>* archive,
                  std::string* problem);
