// Where the creations, changes and deletions of a client-server table are
// carried out when the table belongs to a database: the table body of the
// database file journals them and publishes them. The table checks its
// references first, then calls the delegate and passes its exceptions
// through.
#pragma once

#include <cstdint>
#include <span>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IPersistanceXi : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{138BD8AB-C48E-4CFB-A310-A11BED962A40}");

  // Creates the article of AContenu and answers its number; AContenu then
  // holds the stored content (its Ident given). Raises when refused.
  virtual uint32_t CreerArticle(void* AContenu) = 0;
  // Changes article ANumero; AContenu then holds the stored content. Raises
  // when refused.
  virtual void ModifierArticle(uint32_t ANumero, void* AContenu) = 0;
  // Raises when refused.
  virtual void SupprimerArticles(std::span<const uint32_t> ANumeros) = 0;
  // The delegate's name, for messages.
  virtual String GetNom() = 0;
};

}  // namespace ql
