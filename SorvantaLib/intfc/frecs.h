// The front layer's parts of the interface records: each extended record begins with the interface
// layer's record and appends the front's members, so the enlarged sizes of the operation table are
// the sizes of these structs. Their content belongs to the front layer; they are declared here so
// that the record model has one home.
#ifndef SORVANTA_INTFC_FRECS_H
#define SORVANTA_INTFC_FRECS_H

struct Front;

struct F_POINT {
  POINT point;
  Locstate left_state;
  Locstate right_state;
};

struct F_CURVE {
  CURVE curve;
  Locstate left_start_state;
  Locstate left_end_state;
  Locstate right_start_state;
  Locstate right_end_state;
  void (*tangent)(POINT*, BOND*, CURVE*, double*, struct Front*);  ///< specialised tangent function
  const char* tangent_name;
  int start_status;
  int end_status;
};

struct F_NODE {
  NODE node;
  NODE* prev_node;  ///< links of the interface's doubly linked node list
  NODE* next_node;
  int propagation_status;
  double _node_vel[MAXD];
  int copied_int;  ///< 0 when made, carried over by a copy
};

struct F_HYPER_SURF {
  HYPER_SURF hyper_surf;
  int wave_type;
  int Hs_flag[6];
  HYPER_SURF* correspond_hyper_surf;
  HYPER_SURF* hs_copied_from;
  HYPER_SURF* hs_copied_to;
  int bstate_index;  ///< index into the interface's boundary-state table, -1 none
  int (*redistribute)(HYPER_SURF*, struct Front*, int);  ///< the hypersurface's redistribution decision
  void (*normal)(POINT*, HYPER_SURF_ELEMENT*, HYPER_SURF*, double*, struct Front*);
  const char* normal_name;
  int redistribution_direction;
  int body_index;
  double total_mass;
  double mom_inertial;
  double center_of_mass[MAXD];
  double rotation_direction[MAXD];
  double rotation_center[MAXD];
  double center_of_mass_velo[MAXD];
  double angular_velo;
  int motion_type;
  int face_index;  ///< the box face of a Dirichlet boundary surface
};

struct F_HYPER_SURF_BOUNDARY {
  HYPER_SURF_BOUNDARY hyper_surf_bdry;
  HYPER_SURF_BOUNDARY* correspond_hyper_surf_bdry;
  HYPER_SURF_BOUNDARY* hsb_copied_from;
  HYPER_SURF_BOUNDARY* hsb_copied_to;
  int hsbdry_type;  ///< the node type in two dimensions
};

struct F_BOND_TRI {
  BOND_TRI bond_tri;
  Locstate left_start_btri_state;
  Locstate right_start_btri_state;
  Locstate left_end_btri_state;
  Locstate right_end_btri_state;
};

struct F_C_BOND {
  C_BOND c_bond;
  Locstate left_start_c_bond_state[2];
  Locstate right_start_c_bond_state[2];
  Locstate left_end_c_bond_state[2];
  Locstate right_end_c_bond_state[2];
};

#endif
