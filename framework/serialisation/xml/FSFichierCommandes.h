// The serialization format of the commands journalled in a database file.
// An object that implements IFSFichierCommandes writes and reads itself in
// that format with its own operations; any other object is handled as by
// TFSTout (its IFSTout operations when it has them, nothing otherwise).
//
//   formateur->EcrireObjet(commande, TFSFichierCommandes::Classe());
#pragma once

#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

struct IFSFichierCommandes : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E6ADD6D5-013E-48E1-A802-9EACCB18B426}");

  // Writes (reads) the object as a journalled command.
  virtual void SerialiserFichierCommandes(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void DeserialiserFichierCommandes(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

class TFSFichierCommandes : public TFSTout {
 public:
  static TypeClasseFormatSerialisation Classe();
  const char* Nom() const override { return "TFSFichierCommandes"; }

 protected:
  TFSFichierCommandes() = default;
  TypeClasseFormatSerialisation Repli() const override { return TFSTout::Classe(); }
  bool SerialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,
                        TypeClasseFormatSerialisation AFormat) const override;
  bool DeserialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,
                          TypeClasseFormatSerialisation AFormat) const override;
};

}  // namespace ql
