// Version texts of the program, shown in its identification.
extern const char sw_version[] = "1.0";
extern const char sw_revision[] = "00";
