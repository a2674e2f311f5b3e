/*
 * Creates tokens on the heap, leaving their release to the caller.
 */
#include "Token.h"

Token* Token::newToken(int) {
  return new Token();
}
