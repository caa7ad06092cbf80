// TParametresPublicationServeurHttpSimple: where a published HTTP server
// listens (secure or not, port, listen address, root), held by the object
// and changed by its setters; the server's manager reads them at each start
// and nothing is notified of a change. The machine's DNS name is taken once,
// at creation. Used on the main thread only.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"
#include "web/http/gestion/I_ParametresPublicationServeurHttp.h"

namespace ql {

class TParametresPublicationServeurHttpSimple final
    : public TImplemente<TObjetInterfacable, IParametresPublicationServeurHttp> {
  QL_CLASSE(TParametresPublicationServeurHttpSimple, TObjetInterfacable)

 public:
  // AAdresseEcoute: empty or "0.0.0.0" for every address; ARacine as
  // SetRacine takes it; AAdresseSupplementaire and AOption are kept and
  // given back. Raises, as GetNomDNSPoste, when the machine's name cannot
  // be read.
  TParametresPublicationServeurHttpSimple(bool AChiffre, uint16_t APortTcp, String AAdresseEcoute, StringView ARacine,
                                          String AAdresseSupplementaire = {}, bool AOption = false);

  void SetPortTcp(uint16_t APortTcp);
  void SetChiffre(bool AChiffre);
  void SetAdresseEcoute(String AAdresseEcoute);
  // The root is kept without its surrounding "/" ("/kx/" is "kx"), as the
  // listen URL and the exchanges put their own.
  void SetRacine(StringView ARacine);
  void SetAdresseSupplementaire(String AAdresseSupplementaire);
  [[nodiscard]] const String& GetAdresseSupplementaire() const;
  [[nodiscard]] bool GetOption() const;
  void SetOption(bool AOption);

  // Every field at once; the further text is the further address, the
  // machine's name the one taken at creation.
  void GetParametresEcoute(bool& AChiffre, uint16_t& APortTcp, String& AAdresseEcoute, String& ARacine,
                           String& AComplement, String& ANomMachineLocal) override;

 private:
  uint16_t FPortTcp;
  bool FChiffre;
  String FAdresseEcoute;
  String FRacine;
  String FAdresseSupplementaire;
  const String FNomMachine;
  bool FOption;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
