/*
 * Neutral answers to what a collection asks: with these defaults a walk visits each item that is
 * not null, a search finds nothing and a sort leaves the order as it was.
 */
#include "framework/core/FCIteratorHandler.h"

const char* FCIteratorHandler::ClassName() const { return "FCIteratorHandler"; }

bool FCIteratorHandler::Iterate(__FCBase*) { return true; }

bool FCIteratorHandler::ReservedBool1(__FCBase*) { return false; }

bool FCIteratorHandler::IterateWithIndex(__FCBase*, int32_t) { return true; }

bool FCIteratorHandler::IsMatch(__FCBase*) { return false; }

int32_t FCIteratorHandler::Compare(__FCBase*, __FCBase*) { return 0; }

bool FCIteratorHandler::ReservedBool2() { return true; }

bool FCIteratorHandler::ReservedBool3() { return true; }

void FCIteratorHandler::ReservedVoid1() {}

void FCIteratorHandler::ReservedVoid2() {}
