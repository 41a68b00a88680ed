/* The power cut of the storage fault library (power_cut.c): what the
 * library's wrappers tell it, and the cut itself. */
#pragma once

int power_cut_on(void);
/* Before an open (the flags say whether it writes) and after it. */
void power_cut_before_open(const char* path, int flags);
void power_cut_opened(const char* path, int flags, int fd);
void power_cut_closed(int fd);
/* Before a rename (both names) or a removal. */
void power_cut_before_change(const char* path);
/* After an fsync or fdatasync that succeeded. */
void power_cut_synced(int fd);
/* Puts every file touched back to what stable storage holds. */
void power_cut_now(void);
