// The serializer of a value as remote calls carry it: enciphered texts and
// obfuscated values as records of their bytes (and comparison mode), inside
// records and arrays too; enumerations, Booleans and sets bounded to their
// types, as what a peer sends must be; the serializers of service descriptions
// (InfoServiceInvocableAuto.h) and of a table's whole record come from it.
#pragma once

#include "framework/base/TypeInfo.h"
#include "framework/invocation/serialiseurs/I_SerialisateurParametre.h"

namespace ql {

IPtr<ISerialisateurParametre> SerialisateurFormeDistante(const TTypeInfo* ATypeInfo);

}  // namespace ql
