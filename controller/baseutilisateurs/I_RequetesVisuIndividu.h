// The display texts of an addressee (a person a message goes to) and of an
// individual (an addressee with a region and a country), by number: each
// base that keeps persons answers them for its own.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IRequetesVisuDestinataire : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A4283F48-F9AA-4698-A029-35DB54CC0E0A}");

  virtual String GetCivilite(uint32_t ANumero) const = 0;
  // The person's name in the format AFormat (FormaterNomPersonne).
  virtual String GetNomComplet(uint32_t ANumero, uint8_t AFormat) const = 0;
  virtual String GetAdresse1(uint32_t ANumero) const = 0;
  virtual String GetAdresse2(uint32_t ANumero) const = 0;
  virtual String GetAdresse3(uint32_t ANumero) const = 0;
  virtual String GetAdresse4(uint32_t ANumero) const = 0;
  virtual String GetCodePostal(uint32_t ANumero) const = 0;
  virtual String GetVille(uint32_t ANumero) const = 0;
  // Two texts common to all the addressees of an implementation, which
  // gives them their meaning.
  virtual String GetTexteCommun1() const = 0;
  virtual String GetTexteCommun2() const = 0;
};

struct IRequetesVisuIndividu : virtual IRequetesVisuDestinataire {
  static constexpr TGUID IID = QL_GUID("{C9391BC2-BD45-459D-8FC6-6F2C12364C9D}");

  virtual String GetRegion(uint32_t ANumero) const = 0;
  virtual String GetPays(uint32_t ANumero) const = 0;
};

}  // namespace ql
