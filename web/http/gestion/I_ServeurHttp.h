// IServeurHttp: a published HTTP server as its owner and the console see
// it: start and stop, the remote consultation of its journals, its logo,
// its journals and its subscribers. IServeurHttpCollectivite adds the kind
// of local authority it serves. IFournisseurIPAutorisees: the addresses a
// server accepts callers from, when the server filters them.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "web/http/I_ListeJournauxHttp.h"
#include "web/http/ServeurHttp.h"
#include "web/http/gestion/I_ParametresPublicationServeurHttp.h"

namespace ql {

struct IFournisseurIPAutorisees : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{DF8E94FE-6864-4495-A555-1CFF9D091290}");

  // Whether the server filters its callers.
  virtual bool EstActif() = 0;
  // The addresses allowed, as texts; a text that is no address is skipped.
  virtual std::vector<String> GetListeIP() = 0;
};

struct IServeurHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C27F19C1-55EF-4011-A05B-7F097F03A9D7}");

  // Stores the option and writes the settings when it changes, then
  // recomputes who reaches the journal pages. False when the settings file
  // refused the write.
  [[nodiscard]] virtual bool SetAutoriserLogADistance(bool AValeur) = 0;
  // Whether the journal pages are open to the remote support blocks as well
  // as to this machine.
  virtual bool GetAutoriserLogADistance() = 0;
  virtual bool EstActif() = 0;
  // Never raises: a failure is journalled and shown.
  virtual void Demarrer() = 0;
  // Never raises. AViderAiguilleur: the routes go too (the server cannot be
  // started again with them).
  virtual void Arreter(bool AViderAiguilleur) = 0;
  virtual IPtr<IFournisseurIPAutorisees> GetFournisseurIPAutorisees() = 0;
  virtual IPtr<IParametresPublicationServeurHttp> GetParametresPublication() = 0;
  // The subscribers of the server, kept when it is made again for another
  // listen URL; false without a server.
  [[nodiscard]] virtual bool AjouterAbonne(const IPtr<IAbonneServeurHttp>& AAbonne) = 0;
  virtual void RetirerAbonne(const IPtr<IAbonneServeurHttp>& AAbonne) = 0;
  virtual void AfficherMessage(const String& ATitre, const String& AMessage) = 0;
  virtual IPtr<IListeJournauxHttp> GetListeJournaux() = 0;
  // Stores both and writes the settings; false when the file refused it.
  [[nodiscard]] virtual bool SetLogoDepartement(const String& AUrlImage, const String& AUrlLien) = 0;
  virtual String GetUrlImageLogo() = 0;
  virtual String GetUrlLienLogo() = 0;
};

struct IServeurHttpCollectivite : virtual IServeurHttp {
  static constexpr TGUID IID = QL_GUID("{49723FA1-DEA8-4B5B-835F-A5B864471546}");

  // Stores it and writes the settings; false when the file refused it.
  [[nodiscard]] virtual bool SetGenreCollectivite(uint32_t AGenre) = 0;
  virtual uint32_t GetGenreCollectivite() = 0;
};

}  // namespace ql
