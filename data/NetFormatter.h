// The formatter of a database file's commands: a binary formatter with UTF-8
// texts that writes each command after the text "CMD" with its size, and
// writes a command class under its alias (two letters) rather than its class
// name; on reading, an alias gives back its command class.
#pragma once

#include "data/CommandeModification.h"
#include "framework/serialisation/BinaryFormatter.h"

namespace ql {

QL_RESOURCESTRING(NetFormatter_RS_CommandeAttendue, u"Commande attendue")
QL_RESOURCESTRING(NetFormatter_RS_TailleCommande, u"Taille de commande incorrecte")

class TNetFormatter : public TBinaryFormatter {
  QL_CLASSE(TNetFormatter, TBinaryFormatter)

 public:
  // Over AFlux (not owned), with AContexte as serialization context.
  TNetFormatter(TStream& AFlux, const IPtr<IContexteSerialisation>& AContexte);

  // "CMD", the size of what follows, then the command as an object of the
  // command-file format.
  void EcrireCommande(TCommandeModification& ACommande);
  // The next command; EReadError when the bytes are not one (no "CMD", a
  // size beyond what remains, or a command that does not take exactly its
  // size).
  IPtr<TCommandeModification> LireCommandeSuivante();

 protected:
  void EcrireMetaInfo(const IPtr<IMetaInfo>& AMetaInfo) override;
  IPtr<IMetaInfo> LireMetaInfo() override;
};

}  // namespace ql
