// Registry value bytes as the 32-bit program stores them: REG_DWORD is four
// bytes little-endian, REG_SZ is UTF-16LE with its terminating NUL.
#pragma once

#include <cstdint>
#include <string>

#include "os/registry.h"

std::string EncodeDword(uint32_t value);
std::string EncodeRegSz(const std::wstring& text);
// The text up to the first NUL; an odd trailing byte is ignored.
std::wstring DecodeRegSz(const std::string& bytes);

// Reads a REG_SZ of at most maxChars characters including the terminator.
// False when it is missing, of another type, or longer.
bool ReadStringValue(const os::RegKey& key, const std::wstring& name, size_t maxChars,
                     std::wstring* text);
// The same for a value that may also be a REG_EXPAND_SZ, its %variables%
// left as stored; *type says which of the two it is.
bool ReadStringOrExpandable(const os::RegKey& key, const std::wstring& name, size_t maxChars,
                            std::wstring* text, uint32_t* type);

enum class DwordRead { Read, Missing, Damaged };
// Reads a REG_DWORD of exactly four bytes. A value of that name with another
// type or size is Damaged: the caller never takes a string or a longer value
// for a number, and nothing longer than four bytes is ever copied.
DwordRead ReadDwordValue(const os::RegKey& key, const std::wstring& name, uint32_t* value);
