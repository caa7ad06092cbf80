// Types and events of the transfer panels, which move elements between an
// origin list and a destination list.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Classe.h"

namespace ql {

enum TypeListeSelection : uint8_t { Origine, Destination };

// Move the selection, or everything, to the origin or the destination list.
enum TypeRequete : uint8_t { SelecVersOrig, SelecVersDest, ToutVersOrig, ToutVersDest };

// True for the requests that move the selection only.
bool EstRequeteSelection(TypeRequete ARequete);

// An event: a method of an object, the object it runs on first (not a
// closure, so that two events compare by object and method).
template <class... TArguments>
struct TEvenementMethode {
  void* Objet = nullptr;
  void (*Code)(void* AObjet, TObject* ASender, TArguments... AArguments) = nullptr;

  explicit operator bool() const { return Code != nullptr; }
  void operator()(TObject* ASender, TArguments... AArguments) const {
    if (Code) Code(Objet, ASender, AArguments...);
  }
  friend bool operator==(const TEvenementMethode&, const TEvenementMethode&) = default;
};

using TTriEvent = TEvenementMethode<uint32_t /*NouvelElementInf*/, uint32_t /*NouvelElementSup*/>;
using TTriAcceptEvent = TEvenementMethode<int32_t /*AOldPos*/, int32_t /*ANewPos*/, bool& /*Accepter*/>;
using TRequeteAutoriser = TEvenementMethode<bool& /*Autoriser*/>;
using TRequetePassage = TEvenementMethode<uint32_t /*AElement*/, TypeRequete /*ATypeRequete*/, bool& /*Autoriser*/>;
using TRequeteTransfert =
    TEvenementMethode<const std::vector<uint32_t>& /*Demandes*/, std::vector<uint32_t>& /*Accordes*/, bool& /*Autoriser*/>;
using TPassageEvent = TEvenementMethode<const std::vector<uint32_t>& /*AListeElements*/>;

}  // namespace ql
