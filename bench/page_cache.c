/* What of a file the page cache holds, for measuring what a program reads
 * from a slow medium.
 *
 *   page_cache drop FILE    writes FILE's pages back and drops them, so that
 *                           the next use reads it from the disk again
 *   page_cache count FILE   prints "bytes=N runs=N pages=N of=N": the bytes
 *                           of FILE in memory, in how many separate runs of
 *                           pages (each a seek on a CD), and the file's size
 *                           in pages
 *   page_cache map FILE     the same, then the page numbers of each run */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

static int fail(const char* what, const char* file) {
  fprintf(stderr, "page_cache: %s %s: %m\n", what, file);
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: page_cache drop|count FILE\n");
    return 2;
  }
  const char* file = argv[2];
  int fd = open(file, O_RDONLY);
  if (fd < 0) return fail("cannot open", file);
  if (strcmp(argv[1], "drop") == 0) {
    if (fsync(fd) != 0) return fail("cannot write back", file);
    int error = posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    if (error) return fail("cannot drop", file);
    return 0;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size == 0) return fail("cannot size", file);
  long page = sysconf(_SC_PAGESIZE);
  size_t pages = (size_t)((st.st_size + page - 1) / page);
  void* map = mmap(NULL, (size_t)st.st_size, PROT_READ, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) return fail("cannot map", file);
  unsigned char* resident = malloc(pages);
  if (!resident || mincore(map, (size_t)st.st_size, resident) != 0) return fail("mincore", file);
  size_t in = 0, runs = 0;
  long long bytes = 0;
  for (size_t i = 0; i < pages; ++i) {
    if (!(resident[i] & 1)) continue;
    ++in;
    if (i == 0 || !(resident[i - 1] & 1)) ++runs;
    long long end = (long long)(i + 1) * page;
    bytes += (end > st.st_size ? st.st_size : end) - (long long)i * page;
  }
  printf("bytes=%lld runs=%zu pages=%zu of=%zu\n", bytes, runs, in, pages);
  if (strcmp(argv[1], "map") == 0) {
    for (size_t i = 0; i < pages; ++i) {
      if (!(resident[i] & 1) || (i > 0 && (resident[i - 1] & 1))) continue;
      size_t last = i;
      while (last + 1 < pages && (resident[last + 1] & 1)) ++last;
      printf(last > i ? "%zu-%zu\n" : "%zu\n", i, last);
    }
  }
  return 0;
}
