tavro_fuzz_target(intfc_reader intfc_reader.cpp sorvanta)
