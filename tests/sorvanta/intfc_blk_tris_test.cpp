// Triangles made in a block, stitching inside a block and across a face, and the closing of the
// holes two neighbouring blocks leave on their shared face.
#include <algorithm>

#include "intfc_blk_support.h"

using testing::ExitedWithCode;

namespace {

// A block result over slot 0 of the fixture's rebuild.
BLK_TRI block_on(BLK_INFO* info, SURFACE* s) {
  BLK_TRI b{};
  b.blk_info = info;
  b.num_surfaces = 1;
  b.is[0] = 0;
  b.surfs[0] = s;
  return b;
}

// Makes a triangle stored as (a, b, c).
TRI* stored(BLK_TRI* b, POINT* a, POINT* p, POINT* c, SURFACE* s) {
  create_triangle(b, c, p, a, s);
  return b->blk_info->cur_tris[0];
}

std::vector<TRI*> surface_list(SURFACE* s) {
  std::vector<TRI*> v;
  for (TRI* t = first_tri(s); !at_end_of_tri_list(t, s); t = t->next) v.push_back(t);
  return v;
}

void expect_vertices(TRI* t, POINT* a, POINT* b, POINT* c) {
  EXPECT_EQ(Point_of_tri(t)[0], a);
  EXPECT_EQ(Point_of_tri(t)[1], b);
  EXPECT_EQ(Point_of_tri(t)[2], c);
}

}  // namespace

TEST_F(BlkTest, CreateTriangleMakesAppendsAndReuses) {
  POINT *a = point3(0, 0, 0), *b = point3(1, 0, 0), *c = point3(0, 1, 0), *d = point3(0, 0, 1);
  BLK_TRI bt = block_on(&info, s);
  start_surface_rebuild(&info, 0, NO);
  EXPECT_EQ(create_triangle(&bt, a, b, c, s), 0);
  TRI* t1 = first_tri(s);
  expect_vertices(t1, c, b, a);
  EXPECT_EQ(last_tri(s), t1);
  EXPECT_EQ(bt.first[0], t1);
  EXPECT_EQ(cur_tris[0], t1);
  create_triangle(&bt, b, d, c, s);
  TRI* t2 = last_tri(s);
  EXPECT_EQ(t1->next, t2);
  EXPECT_EQ(bt.num_tris[0], 2);
  EXPECT_EQ(s->num_tri, 2);
  EXPECT_EQ(bt.first[0], t1);
  EXPECT_EQ(t2->surf, s);
  for (POINT* p : {b, d, c}) {
    EXPECT_EQ(Hyper_surf_element(p), Hyper_surf_element_of_tri(t2));
    EXPECT_EQ(Hyper_surf(p), Hyper_surf(s));
  }
  // A second rebuild over the same list reuses the old records in order.
  t1->neighbor[0] = (POINTER)t2;
  Boundary_tri(t1) = 5;
  BLK_TRI again = block_on(&info, s);
  start_surface_rebuild(&info, 0, YES);
  POINT *e = point3(2, 0, 0), *f = point3(2, 1, 0), *g = point3(2, 0, 1);
  create_triangle(&again, e, f, g, s);
  EXPECT_EQ(first_tri(s), t1);
  expect_vertices(t1, g, f, e);
  EXPECT_EQ(Boundary_tri(t1), 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t1->neighbor[i], nullptr);
  for (POINT* p : {e, f, g}) EXPECT_EQ(Hyper_surf_element(p), Hyper_surf_element_of_tri(t1));
  EXPECT_EQ(again.num_tris[0], 1);
  EXPECT_EQ(s->num_tri, 1);
  create_triangle(&again, e, g, f, s);
  EXPECT_EQ(cur_tris[0], t2);
  create_triangle(&again, f, g, a, s);  // past the old list: appended
  EXPECT_EQ(surface_list(s).size(), 3u);
  EXPECT_EQ(s->num_tri, 3);
  // Cutting behind the marker drops what was not rewritten.
  BLK_TRI third = block_on(&info, s);
  start_surface_rebuild(&info, 0, YES);
  create_triangle(&third, e, f, g, s);
  end_surface_rebuild(&info, 0);
  EXPECT_EQ(surface_list(s), std::vector<TRI*>{t1});
  EXPECT_EQ(s->num_tri, 1);
  start_surface_rebuild(&info, 0, NO);
  end_surface_rebuild(&info, 0);
  EXPECT_TRUE(no_tris_on_surface(s));
}

TEST_F(BlkTest, StitchInsideLinksOppositeSidesAndBonds) {
  POINT *a = point3(0, 0, 0), *b = point3(1, 0, 0), *c = point3(0, 1, 0), *d = point3(1, 1, 0);
  BLK_TRI bt = block_on(&info, s);
  start_surface_rebuild(&info, 0, NO);
  TRI* t = stored(&bt, a, b, c, s);
  TRI* u = stored(&bt, c, b, d, s);
  TRI* same_way = stored(&bt, b, c, point3(1, 1, 1), s);
  bt.num_null_sides[0] = 9;
  stitch_inside_blk(&bt);
  EXPECT_EQ(Tri_on_side(t, 1), u);
  EXPECT_EQ(Tri_on_side(u, 0), t);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Tri_on_side(same_way, i), nullptr);
  EXPECT_EQ(bt.num_null_sides[0], 7);

  // Bonds: the second curve position of a block whose two positions share a slot uses bonds2.
  CURVE* cv = make_curve(COMP_NONE, COMP_NONE, make_node(a), make_node(b));
  insert_point_in_bond(point3(0.5, -1, 0), cv->first, cv);
  BOND* b1 = cv->first;  // a -> m
  BOND* b2 = cv->last;   // m -> b
  POINT* m = b1->end;
  BLK_TRI bc = block_on(&info, s);
  TRI* along1 = stored(&bc, a, m, c, s);
  TRI* along2 = stored(&bc, m, b, c, s);
  CURVE* curves[1] = {cv};
  info.curves = curves;
  info.num_curves = 1;
  bc.num_curves = 2;
  bc.ic[0] = bc.ic[1] = 0;
  bc.curves[0] = cv;
  bc.bonds[0] = b1;
  bc.bonds2[0] = b2;
  bc.num_null_sides[0] = 6;
  add_to_pointers(s, &cv->pos_surfaces);
  stitch_inside_blk(&bc);
  EXPECT_TRUE(is_side_bdry(along1, 0));
  EXPECT_TRUE(is_side_bdry(along2, 0));
  EXPECT_EQ(Bond_tri_on_side(along2, 0)->bond, b2);
  EXPECT_EQ(bc.num_null_sides[0], 2);  // two bonds and the shared side m-c
}

TEST_F(BlkTest, StitchInsideRefusesSidesAgainstTheCurveOrientation) {
  POINT *p = point3(0, 0, 0), *q = point3(1, 0, 0), *r = point3(0, 1, 0);
  CURVE* cv = make_curve(COMP_NONE, COMP_NONE, make_node(p), make_node(q));
  CURVE* curves[1] = {cv};
  info.curves = curves;
  info.num_curves = 1;
  struct Case {
    bool along;
    bool positive;
    const char* message;
  } cases[] = {{true, false, "ERROR stitch_inside_blk, curve has negative orientation\\."},
               {false, true, "ERROR stitch_inside_blk, curve has positive orientation\\."}};
  for (const auto& c : cases) {
    BLK_TRI bt = block_on(&info, s);
    start_surface_rebuild(&info, 0, NO);
    if (c.along)
      stored(&bt, p, q, r, s);
    else
      stored(&bt, q, p, r, s);
    bt.num_curves = 1;
    bt.curves[0] = cv;
    bt.bonds[0] = cv->first;
    bt.num_null_sides[0] = 3;
    add_to_pointers(s, c.positive ? &cv->pos_surfaces : &cv->neg_surfaces);
    EXPECT_EXIT(
        {
          sorvanta_test::stdout_to_stderr();
          stitch_inside_blk(&bt);
        },
        ExitedWithCode(255),
        std::string(c.message) + "\n.*SorvantaLib/intfc/iblkc2:[0-9]+: error: calling clean_up");
    delete_from_pointers(s, c.positive ? &cv->pos_surfaces : &cv->neg_surfaces);
  }
}

TEST_F(BlkTest, StitchAdjacentLinksOnlyFreeOppositeSides) {
  POINT *a = point3(1, 0, 0), *b = point3(1, 1, 0), *c = point3(0.5, 0.5, 0), *d = point3(1.5, 0.5, 0);
  BLK_TRI b1 = block_on(&info, s), b2 = block_on(&info, s), b3 = block_on(&info, s);
  start_surface_rebuild(&info, 0, NO);
  TRI* t = stored(&b1, a, b, c, s);
  TRI* u = stored(&b2, b, a, d, s);
  TRI* w = stored(&b3, b, a, point3(1.2, 0.5, 0.3), s);
  b1.num_null_sides[0] = b2.num_null_sides[0] = b3.num_null_sides[0] = 3;
  BLK_TRI empty = block_on(&info, s);
  empty.num_surfaces = 0;
  stitch_adj_blk(&b1, NULL);
  stitch_adj_blk(NULL, &b1);
  stitch_adj_blk(&b1, &empty);
  EXPECT_EQ(b1.num_null_sides[0], 3);
  stitch_adj_blk(&b1, &b2);
  EXPECT_EQ(Tri_on_side(t, 0), u);
  EXPECT_EQ(Tri_on_side(u, 0), t);
  EXPECT_EQ(b1.num_null_sides[0], 2);
  EXPECT_EQ(b2.num_null_sides[0], 2);
  // The side is taken: a third block with the same side is not linked to it.
  stitch_adj_blk(&b1, &b3);
  EXPECT_EQ(Tri_on_side(t, 0), u);
  EXPECT_EQ(Tri_on_side(w, 0), nullptr);
  EXPECT_EQ(b1.num_null_sides[0], 2);
  EXPECT_EQ(b3.num_null_sides[0], 3);
}

namespace {

// Two blocks adjacent along x sharing the face x = 1 with the square d, t, f, u; the first block's
// triangles have the sides d->t and f->u in the face, the second's u->d and t->f.
struct Hole {
  POINT *d, *t, *f, *u;
  BLK_TRI bm1, bm2;
  TRI *T1a, *T1b, *T2a, *T2b;
};

void make_hole(Hole* h, BLK_INFO* info, SURFACE* s) {
  h->d = point3(1, 0, 0), h->t = point3(1, 1, 0), h->f = point3(1, 1, 1), h->u = point3(1, 0, 1);
  POINT *A = point3(0.5, 0.5, 0.5), *B = point3(1.5, 0.5, 0.5);
  h->bm1 = block_on(info, s);
  h->bm2 = block_on(info, s);
  h->T1a = stored(&h->bm1, h->d, h->t, A, s);
  h->T1b = stored(&h->bm1, h->f, h->u, A, s);
  h->T2a = stored(&h->bm2, h->u, h->d, B, s);
  h->T2b = stored(&h->bm2, h->t, h->f, B, s);
  h->bm1.num_null_sides[0] = h->bm2.num_null_sides[0] = 6;
}

void expect_closed(const Hole& h, TRI* n1, TRI* n2) {
  expect_vertices(n1, h.t, h.d, h.u);
  expect_vertices(n2, h.u, h.f, h.t);
  EXPECT_EQ(Tri_on_side(n1, 0), h.T1a);
  EXPECT_EQ(Tri_on_side(n1, 1), h.T2a);
  EXPECT_EQ(Tri_on_side(n1, 2), n2);
  EXPECT_EQ(Tri_on_side(n2, 0), h.T1b);
  EXPECT_EQ(Tri_on_side(n2, 1), h.T2b);
  EXPECT_EQ(Tri_on_side(n2, 2), n1);
  EXPECT_EQ(Tri_on_side(h.T1a, 0), n1);
  EXPECT_EQ(Tri_on_side(h.T2a, 0), n1);
  EXPECT_EQ(Tri_on_side(h.T1b, 0), n2);
  EXPECT_EQ(Tri_on_side(h.T2b, 0), n2);
  EXPECT_EQ(h.bm1.num_null_sides[0], 4);
  EXPECT_EQ(h.bm2.num_null_sides[0], 4);
  EXPECT_EQ(h.bm1.num_tris[0], 4);
  EXPECT_EQ(h.bm2.num_tris[0], 2);
}

}  // namespace

TEST_F(BlkTest, RemoveNullPairClosesTheHoleWithNewTriangles) {
  start_surface_rebuild(&info, 0, NO);
  Hole h;
  make_hole(&h, &info, s);
  remove_null_pair(&h.bm1, NULL, 0);
  EXPECT_EQ(s->num_tri, 4);
  remove_null_pair(&h.bm1, &h.bm2, 0);
  std::vector<TRI*> list = surface_list(s);
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0], h.T1a);
  EXPECT_EQ(list[3], h.T1b);
  expect_closed(h, list[2], list[1]);
  EXPECT_EQ(s->num_tri, 6);
  EXPECT_EQ(cur_tris[0], h.T2b);
  for (int i = 1; i <= 2; ++i) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Hyper_surf(Point_of_tri(list[(size_t)i])[k]), Hyper_surf(s));
    EXPECT_EQ(list[(size_t)i]->surf, s);
  }
  // Closed: a second call finds nothing more.
  remove_null_pair(&h.bm1, &h.bm2, 0);
  EXPECT_EQ(surface_list(s).size(), 6u);
}

TEST_F(BlkTest, RemoveNullPairReusesSparesAfterTheMarker) {
  TRI* spares[2];
  start_surface_rebuild(&info, 0, NO);
  Hole h;
  make_hole(&h, &info, s);
  for (TRI*& sp : spares) {
    sp = make_tri(point3(5, 5, 5), point3(6, 5, 5), point3(5, 6, 5), NULL, NULL, NULL, 0);
    insert_tri_at_tail_of_list(sp, s);
  }
  --s->num_tri, --s->num_tri;  // spares are not counted
  remove_null_pair(&h.bm1, &h.bm2, 0);
  std::vector<TRI*> list = surface_list(s);
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[2], spares[0]);
  EXPECT_EQ(list[1], spares[1]);
  expect_closed(h, spares[0], spares[1]);
  EXPECT_EQ(cur_tris[0], h.T2b);
  EXPECT_EQ(list.back(), h.T2b);
  EXPECT_EQ(s->num_tri, 6);
}

TEST_F(BlkTest, RemoveNullPairLeavesOpenPairsAndOtherPlanes) {
  struct Case {
    const char* what;
    int dir;
    bool drop_second_pair;
  } cases[] = {
      {"first pair only", 0, true}, {"sides off the y plane", 1, false}, {"sides off the z plane", 2, false}};
  for (const auto& c : cases) {
    start_surface_rebuild(&info, 0, NO);
    Hole h;
    make_hole(&h, &info, s);
    if (c.drop_second_pair) h.bm2.num_tris[0] = 1;  // T2b is not the second block's
    remove_null_pair(&h.bm1, &h.bm2, c.dir);
    EXPECT_EQ(surface_list(s).size(), 4u) << c.what;
    EXPECT_EQ(h.bm1.num_null_sides[0], 6) << c.what;
    EXPECT_EQ(h.bm1.num_tris[0], 2) << c.what;
  }
  // Too few null sides, or no triangles in one block: nothing is examined.
  start_surface_rebuild(&info, 0, NO);
  Hole h;
  make_hole(&h, &info, s);
  h.bm2.num_null_sides[0] = 1;
  remove_null_pair(&h.bm1, &h.bm2, 0);
  EXPECT_EQ(surface_list(s).size(), 4u);
}

// The first block is one flat triangle with two sides on the hole, made last, so that its first
// triangle is the marker: with old triangles behind it (a rebuild over five of them, the second
// block reusing the first, the first block the second) the two placed triangles must stay out of
// the spares; with none the first one made becomes the last triangle and the marker.
TEST_F(BlkTest, RemoveNullPairWhenTheFirstTriangleIsTheMarker) {
  for (int old : {5, 0}) {
    start_surface_rebuild(&info, 0, NO);
    for (int i = 0; i < old; ++i)
      insert_tri_at_tail_of_list(
          make_tri(point3(i, 5, 5), point3(i, 6, 5), point3(i, 5, 6), NULL, NULL, NULL, 0), s);
    POINT *d = point3(1, 0, 0), *t = point3(1, 1, 0), *f = point3(1, 1, 1), *u = point3(1, 0, 1);
    start_surface_rebuild(&info, 0, old > 0 ? YES : NO);
    BLK_TRI bm2 = block_on(&info, s), bm1 = block_on(&info, s);
    stored(&bm2, d, t, f, s);
    TRI* only = stored(&bm1, f, u, d, s);
    bm1.num_null_sides[0] = bm2.num_null_sides[0] = 3;
    ASSERT_EQ(cur_tris[0], bm1.first[0]);
    remove_null_pair(&bm1, &bm2, 0);
    EXPECT_EQ(bm1.num_tris[0], 3);
    TRI* n2 = only->next;
    TRI* n1 = n2->next;
    EXPECT_NE(n1, n2);
    EXPECT_EQ(cur_tris[0], n1);
    if (old == 0) {
      EXPECT_EQ(last_tri(s), n1);
    }
    end_surface_rebuild(&info, 0);
    std::vector<TRI*> list = surface_list(s);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(s->num_tri, 4);
    for (TRI* tri : list)
      for (int i = 0; i < 3; ++i) {
        TRI* nb = Tri_on_side(tri, i);
        if (nb == NULL) continue;
        EXPECT_NE(std::find(list.begin(), list.end(), nb), list.end());
      }
    EXPECT_EQ(Tri_on_side(n1, 2), n2);
    EXPECT_EQ(Tri_on_side(n2, 2), n1);
  }
}
