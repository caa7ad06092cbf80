// What a parameter serializer offers: one kind of value as it lies in a call
// frame or in a record. The serializer knows the value's size and alignment,
// copies and releases it, holds it in a container while a call is marshalled,
// and writes it to and reads it from a formatter.
//
// Every value is reached through its address. The value forms are:
//   Raw, Flottant, TickCountRel: Taille() bytes as they are;
//   String: a String object;
//   Interface: an IPtr<IInterface>;
//   Object: a TObject* (owned as the release flags say);
//   TableauDynamique: a pointer to the first element of a counted block
//     (SerialisateurParametreTableauDynamique.h), nil for an empty array;
//   TableauOuvert: TypeTableauOuvert (data pointer, high bound);
//   TableauTailleFixe, Record: their elements / fields laid out in place.
// Taille() is the size of that C++ form, so that declared records line up.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/DeclarationsSerialisation.h"

namespace ql {

// The container of one parameter's value during a call, and the description
// of a parameter (both in the invocable-service metadata).
class TConteneurParametre;
class TInfoParametreServiceInvocable;

struct ISerialisateurParametre : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6E0F5B0A-4C8E-4B57-9C3A-2F1D7A64B1E1}");

  // A new container named ANom, its value address pointing at its own
  // storage; serializers with sub-parameters also create the sub-containers.
  virtual TConteneurParametre* CreerConteneur(StringView ANom) = 0;
  // Frees the sub-containers created, ends the held value (DetruireValeur
  // with ALiberer), then frees the container.
  virtual void LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) = 0;
  // Copies the value at ASource over the one at ADestination. Counted values
  // gain a reference and the destination's former one is dropped; ALiberer
  // also releases what the destination owned.
  virtual void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) = 0;
  // Clears the value at AAdresse; counted values lose their reference
  // whatever ALiberer; with ALiberer an owned object is freed.
  virtual void LibererValeur(void* AAdresse, bool ALiberer) = 0;
  // Writes (reads) the held value. AFormat is used for object contents;
  // AContenuSeul: the receiver already has the object, only its content
  // travels.
  virtual void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
                      bool AContenuSeul) = 0;
  virtual void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
                    bool AContenuSeul) = 0;
  // Size and alignment of the value in bytes.
  virtual int32_t Taille() = 0;
  virtual int32_t Alignement() = 0;
  // The value holds counted or owned data (texts, interfaces, arrays).
  virtual bool EstGere() = 0;
  // The value travels in a floating-point register.
  virtual bool EstFlottant() = 0;
  // Register slots taken by the value (2 for an open array).
  virtual int32_t NombreRegistres() = 0;
  // Reserved slot: does nothing.
  virtual void OperationReservee() = 0;
  // True when AAutre has the same size and alignment (and, for interfaces,
  // the same interface GUID).
  virtual bool EstCompatibleAvec(const IPtr<ISerialisateurParametre>& AAutre) = 0;
  // Makes an empty value in Taille() bytes of raw storage aligned on
  // Alignement() (C++ texts and references are constructed there: zero bytes
  // are not a text). Never raises.
  virtual void InitialiserValeur(void* AAdresse) = 0;
  // Ends the value that InitialiserValeur made at AAdresse: releases it as
  // LibererValeur(AAdresse, ALiberer) does, then destroys it, leaving raw
  // storage. Once per InitialiserValeur.
  virtual void DetruireValeur(void* AAdresse, bool ALiberer) = 0;
};

// Serializers whose values have parts described as sub-parameters (records,
// arrays).
struct ISerialisateurAvecSousParametres : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0B1E55A2-7D43-4F0C-8E65-3C9A1D2B7F40}");

  // The sub-parameter descriptions, in order (the fields of a record;
  // Elements and Indices of an array). The serializer keeps owning them.
  virtual std::vector<TInfoParametreServiceInvocable*> GetSousParametres() = 0;
};

// Serializers of interface parameters.
struct ISerialisateurParametreInterface : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9D4C2E71-5A0B-4E36-B1F8-6A7C3E2D9B05}");

  // The GUID of the interface expected.
  virtual TGUID GetGuid() = 0;
};

}  // namespace ql
