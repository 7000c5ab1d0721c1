#include "Base/System/bigfile.h"

void Bigfile::Open(const char* archiveName) {}
void Bigfile::Close() {}
int32_t Bigfile::MemberSize(char* name) { return 0; }
void Bigfile::ReadMember(const char* name, void* destination) {}
