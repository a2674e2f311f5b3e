// Whether this build runs under the address sanitizer: GCC says so by __SANITIZE_ADDRESS__, clang by
// __has_feature(address_sanitizer). Tests choose what they expect, or skip their longest runs, by
// TAVRO_ADDRESS_SANITIZER.
#ifndef SORVANTA_TESTS_ADDRESS_SANITIZER_H
#define SORVANTA_TESTS_ADDRESS_SANITIZER_H

#if defined(__SANITIZE_ADDRESS__)
#define TAVRO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRO_ADDRESS_SANITIZER 1
#endif
#endif

#endif
