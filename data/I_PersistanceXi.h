// Where the creations, changes and deletions of a client-server table are
// carried out when the table belongs to a database: the table body of the
// database file journals them and publishes them. The table checks its
// references first, then calls the delegate and passes its results on and
// its exceptions through.
#pragma once

#include <cstdint>
#include <span>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IPersistanceXi : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6AA61BC5-9D07-4921-9713-A8FEF5FFD9F6}");

  // Creates the article of AContenu: its number.
  virtual uint32_t CreerArticle(const void* AContenu) = 0;
  // Changes article ANumero; false when it was not changed.
  virtual bool ModifierArticle(uint32_t ANumero, const void* AContenu) = 0;
  virtual void SupprimerArticles(std::span<const uint32_t> ANumeros) = 0;
  // The delegate's name, for messages.
  virtual String GetNom() = 0;
};

}  // namespace ql
