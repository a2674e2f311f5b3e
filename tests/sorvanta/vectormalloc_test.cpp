// The bookkeeping allocator: block layouts of every order, the storage total, names, freeing, and
// the refusals and guard checks that end the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "sorvanta_test_support.h"

namespace {

using sorvanta_test::RuntimeStateGuard;
using sorvanta_test::stream_contents;
using testing::ExitedWithCode;

size_t header_bytes() {
  return sizeof(ALLOC_HEADER);
}

// Steps back one whole header from the address the allocator handed out, so it holds only for that
// address itself (m), not for a row pointer such as m[0].
const ALLOC_HEADER* header_of(const void* p) {
  return static_cast<const ALLOC_HEADER*>(p) - 1;
}

// The listing goes to a temporary stream so it can be compared as text; it has to be read before
// fclose, which deletes the temporary file.
std::string allocation_table() {
  FILE* out = std::tmpfile();
  alloc_view(out);
  std::string text = stream_contents(out);
  std::fclose(out);
  return text;
}

TEST(ArrayT, TwoDimensionalRowsPointIntoOneZeroedArea) {
  // The total is compared as a difference, so blocks still held from elsewhere do not disturb the
  // result.
  const int before = get_vmalloc_storage_use();
  double** m = nullptr;
  POINTER returned = bi_array(&m, 3, 4, sizeof(double));
  ASSERT_EQ(returned, static_cast<POINTER>(m));
  // Three row pointers of 8 bytes make 24, 3 * 4 doubles make 96, and the last 8 bytes are the
  // guard that closes the block.
  const size_t space = header_bytes() + 24 + 96 + 8;
  EXPECT_EQ(header_of(m)->space, space);
  EXPECT_EQ(get_vmalloc_storage_use() - before, static_cast<int>(space));
  for (int i = 0; i < 3; ++i) {
    // Each row holds four doubles, so row starts lie 32 bytes apart with no gaps between them.
    EXPECT_EQ(reinterpret_cast<char*>(m[i]) - reinterpret_cast<char*>(m[0]), 32 * i);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m[i][j], 0.0);
  }
  EXPECT_EQ(reinterpret_cast<uintptr_t>(m[0]) % 8, 0u);
  EXPECT_EQ(reinterpret_cast<char*>(m[0]), reinterpret_cast<char*>(m) + 24);
  f_ree(m, "m");
  EXPECT_EQ(get_vmalloc_storage_use(), before);
}

// One request and its expected block; tables and data leave out the header and the trailing guard,
// and entries of dim beyond the order are not passed on.
struct LayoutCase {
  int order;
  int dim[4];
  int size;
  size_t tables;  ///< bytes of pointer tables
  size_t data;    ///< bytes of element data after rounding
};

TEST(ArrayT, BlockSizesFollowTheLayoutOfEachOrder) {
  // Data is rounded up to a multiple of 8: one element of 3 bytes takes 8, five of 4 bytes take
  // 24, and 2 * 3 * 5 single bytes take 32. Each order above one adds pointer levels: 2,3,5 needs
  // 2 + 6 = 8 pointers or 64 bytes, and 2,2,2,3 needs 2 + 4 + 8 = 14 or 112.
  const LayoutCase cases[] = {{0, {0}, 3, 0, 8},
                              {1, {5}, 4, 0, 24},
                              {1, {0}, 8, 0, 0},
                              {2, {3, 4}, 8, 24, 96},
                              {2, {2, 0}, 8, 16, 0},
                              {3, {2, 3, 5}, 1, 64, 32},
                              {4, {2, 2, 2, 3}, 4, 112, 96}};
  for (const LayoutCase& c : cases) {
    void* p = nullptr;
    switch (c.order) {
      case 0:
        array_T("&p", &p, 0, c.size);
        break;
      case 1:
        uni_array(&p, c.dim[0], c.size);
        break;
      case 2:
        bi_array(&p, c.dim[0], c.dim[1], c.size);
        break;
      case 3:
        tri_array(&p, c.dim[0], c.dim[1], c.dim[2], c.size);
        break;
      default:
        quad_array(&p, c.dim[0], c.dim[1], c.dim[2], c.dim[3], c.size);
        break;
    }
    // Holds for a zero dimension too: with no elements there is still a header and a guard, hence
    // a usable address to free.
    ASSERT_NE(p, nullptr);
    const ALLOC_HEADER* h = header_of(p);
    EXPECT_EQ(h->space, header_bytes() + c.tables + c.data + 8) << "order " << c.order;
    EXPECT_EQ(h->order, c.order);
    EXPECT_EQ(h->size, c.size);
    // EndOfBlock points at the guard, the final 8 bytes counted in space.
    EXPECT_EQ(reinterpret_cast<const char*>(h->EndOfBlock), reinterpret_cast<const char*>(h) + h->space - 8);
    f_ree(p, "p");
  }
}

TEST(ArrayT, IndexesThreeAndFourDimensionsInRowMajorOrder) {
  int*** t = nullptr;
  tri_array(&t, 2, 3, 5, sizeof(int));
  int**** q = nullptr;
  quad_array(&q, 2, 2, 2, 3, sizeof(int));
  int* flat = t[0][0];
  // The last index runs fastest: t[1][2][4] is element (1 * 3 + 2) * 5 + 4 = 29, the final one of
  // 30.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 5; ++k) EXPECT_EQ(&t[i][j][k], flat + (i * 3 + j) * 5 + k);
  int* qflat = q[0][0][0];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k)
        for (int l = 0; l < 3; ++l) EXPECT_EQ(&q[i][j][k][l], qflat + ((i * 2 + j) * 2 + k) * 3 + l);
  // The leading 2 is the number of pointers that follow.
  free_these(2, t, q);
}

TEST(ArrayT, ListsACopyOfTheNameWithoutItsAmpersand) {
  char name[] = "&sten->pts";
  double* pts = nullptr;
  array_T(name, &pts, 1, 2, sizeof(double));
  // Overwriting the caller's buffer after the allocation shows that the table does not read the
  // name through the original pointer.
  std::strcpy(name, "&overwrite");
  const std::string table = allocation_table();
  // The leading space matters: with the ampersand kept, "&sten->pts" would not match.
  EXPECT_THAT(table, testing::HasSubstr(" sten->pts\n"));
  EXPECT_THAT(table, testing::HasSubstr("View of Storage Allocator Blocks:"));
  f_ree(pts, "pts");
}

TEST(FreeFromT, FreesTheBlockAndEveryLaterOne) {
  const int before = get_vmalloc_storage_use();
  std::vector<double*> blocks(5);
  for (double*& b : blocks) uni_array(&b, 4, sizeof(double));
  // Blocks 2, 3 and 4 go, giving 3; the two earlier ones survive and must still be freed one by
  // one.
  EXPECT_EQ(free_from_T(blocks[2]), 3);
  free_these(2, blocks[0], blocks[1]);
  EXPECT_EQ(get_vmalloc_storage_use(), before);
  // Null is accepted by both calls: nothing is released, and the run continues.
  EXPECT_EQ(free_from_T(nullptr), NO);
  f_ree(nullptr, "nothing");
}

TEST(ArrayT, TracesTheCallAtLevelTwo) {
  RuntimeStateGuard guard;
  vmalloc_debug_on = 3;
  double** m = nullptr;
  testing::internal::CaptureStdout();
  bi_array(&m, 2, 3, sizeof(double));
  // Freed while stdout is still captured, because the "Request to free" line is checked below.
  f_ree(m, "m");
  const std::string text = testing::internal::GetCapturedStdout();
  EXPECT_THAT(text, testing::HasSubstr("Entered array_T()\narray_T(&m,"));
  EXPECT_THAT(text, testing::HasSubstr(",order=2,dim=(2,3),size=8)\n"));
  // Two pointers are set, one for each row of the 2 by 3 array.
  EXPECT_THAT(text, testing::HasSubstr("set_pointers(ord=2 dim=(2,3) num_po=2"));
  EXPECT_THAT(text, testing::HasSubstr("Set 2 pointers to:\n"));
  EXPECT_THAT(text, testing::HasSubstr("Allocated array m, Returning address = "));
  EXPECT_THAT(text, testing::HasSubstr("Request to free "));
}

struct VectorRefusalCase {
  int order;
  int dims[3];
  int size;
  const char* message;
};

TEST(ArrayTDeathTest, RefusesBadRequestsThroughCleanUp) {
  // The messages are regular expressions matched against stderr, hence the escaped parentheses.
  // The dimension index counts from zero, so -2 in second place is dim[1].
  const VectorRefusalCase cases[] = {
      {11, {1, 1, 1}, 8, "ERROR in array_T\\(\\), order too large\n"},
      {-1, {1, 1, 1}, 8, "ERROR in array_T\\(\\), order \\(-1\\) negative\n"},
      {2, {3, -2, 1}, 8, "negative dim\\[1\\] = -2\n"},
      {1, {3, 1, 1}, -8, "negative size = -8\n"},
      {3, {INT_MAX, INT_MAX, INT_MAX}, INT_MAX, "array size exceeds the address space\n"},
  };
  for (const VectorRefusalCase& c : cases) {
    void* p = nullptr;
    // Each refusal ends the process, so the statement runs in a child. Orders 11 and -1 pass just
    // one dimension, so the order must be refused before further arguments are read.
    EXPECT_EXIT(
        {
          if (c.order == 2)
            array_T("&p", &p, 2, c.dims[0], c.dims[1], c.size);
          else if (c.order == 3)
            array_T("&p", &p, 3, c.dims[0], c.dims[1], c.dims[2], c.size);
          else
            array_T("&p", &p, c.order, c.dims[0], c.size);
        },
        ExitedWithCode(255), c.message);
  }
}

TEST(ArrayTDeathTest, CheckingCatchesAFreeInsideABlock) {
  // The debug flag is set inside the statement, so it changes only the child process. The address
  // v + 1 lies 8 bytes into the block and matches no allocation.
  EXPECT_EXIT(
      {
        vmalloc_debug_on = 1;
        double* v = nullptr;
        uni_array(&v, 4, sizeof(double));
        f_ree(v + 1, "v+1");
      },
      ExitedWithCode(255), "ERROR in f_ree\\(\\), attempt to free unallocated storage\n");
}

TEST(ArrayTDeathTest, CheckingCatchesAnOverwrittenGuard) {
  // Four doubles fill 32 bytes with no rounding, so v[4] lands exactly on the guard. The write
  // itself goes unnoticed; the allocation of w runs the integrity check that reports it.
  EXPECT_EXIT(
      {
        vmalloc_debug_on = 1;
        double* v = nullptr;
        uni_array(&v, 4, sizeof(double));
        v[4] = 1.0;
        double* w = nullptr;
        uni_array(&w, 1, sizeof(double));
      },
      ExitedWithCode(255), "ERROR in test_vmalloc_integrity\\(\\), corrupted header\n");
}

}  // namespace
