#pragma once
// What a read of a whole file came to: read (Ok), no such file (Missing), or a file that exists, or
// may, and could not be read (Failed). The file store and the program check answer with it.
enum class TReadResult { Ok, Missing, Failed };
