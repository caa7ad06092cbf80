// The formatters of NetBase files: binary formatters with UTF-8 texts that
// write a modification command after the text "CMD" with its size, and a
// command class under its alias (two letters) rather than its class name; on
// reading, an alias gives back its command class.
//
// TNetFormatter is the base of the family: its file operations do nothing
// (TNetDatabaseFormatter implements the format), but it reads and writes
// the command blocks of a work stream. A formatter class is named at run
// time by its TClasseNetFormatter, one shared object per class, from which
// a base's registry of classes creates its formatters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/format/I_NetFormatter.h"
#include "data/netdonnees/CommandeModification.h"
#include "data/netdonnees/I_NetTranslateurNomNetDonnee.h"
#include "framework/serialisation/BinaryFormatter.h"

namespace ql {

QL_RESOURCESTRING(NetFormatter_RS_CommandeAttendue, u"Commande attendue")
QL_RESOURCESTRING(NetFormatter_RS_TailleCommande, u"Taille de commande incorrecte")
QL_RESOURCESTRING(NetFormatter_RS_TailleEcriteNonValide, u"Taille écrite non valide")

class TNetFormatter;
struct IGestionSecretChiffrementSymetrique;

// A formatter class, as a class reference: what the class answers without
// an instance, and its two ways of creating a formatter.
class TClasseNetFormatter {
 public:
  virtual ~TClasseNetFormatter() = default;
  TClasseNetFormatter(const TClasseNetFormatter&) = delete;
  TClasseNetFormatter& operator=(const TClasseNetFormatter&) = delete;

  virtual String Nom() const = 0;
  // Texts are UTF-8 in every class.
  const TEncoding* Encodage() const { return TEncoding::UTF8(); }
  // Whether the class reads a file whose first word is APremierMot.
  virtual bool AccepteFichier(uint16_t APremierMot, StringView AExtension, IFormatter& AFormateur) const;
  // Answers 0 in every class; passed on by the file object for its writer
  // class.
  int32_t ValeurSansNom() const { return 0; }
  // The class's product code (TypeProduitQuorlane ordinal).
  virtual uint8_t CodeProduit() const = 0;
  virtual bool GereEnteteBase() const { return false; }
  virtual uint16_t MotSignature() const { return 0; }

  // On a file object: AFichierOuvert (the file object's open file) takes the
  // class's encoding and the new formatter works on its stream.
  virtual std::unique_ptr<TNetFormatter> CreerSurFichier(IFichierNetBase& AFichier, IFormatter& AFichierOuvert,
                                                         const IPtr<IInterface>& ASource) const = 0;
  // Over another formatter's stream, encoding and context; no file object.
  virtual std::unique_ptr<TNetFormatter> CreerSurFormatter(IFormatter& AFormateur,
                                                           const IPtr<IInterface>& ASource) const = 0;

 protected:
  TClasseNetFormatter() = default;
};

class TNetFormatter : public TImplemente<TBinaryFormatter, INetFormatter, INetTranslateurNomNetDonnee> {
  QL_CLASSE(TNetFormatter, TBinaryFormatter)

 public:
  // Over AFlux (not owned), with AContexte as serialization context.
  TNetFormatter(TStream& AFlux, const IPtr<IContexteSerialisation>& AContexte);
  // Over AFormateur's stream (not owned), encoding and context, for the file
  // object AFichier (none over another formatter), with the registry's
  // secret source.
  TNetFormatter(IFormatter& AFormateur, IFichierNetBase* AFichier, IPtr<IInterface> ASource);

  // "CMD", the size of what follows, then the command as an object of the
  // command-file format, at the position.
  void EcrireCommande(TCommandeModification& ACommande);
  // The next command; EReadError when the bytes are not one (no "CMD", a
  // size beyond what remains, or a command that does not take exactly its
  // size).
  IPtr<TCommandeModification> LireCommandeSuivante();

  // ---- INetFormatter: nothing here; the tests answer false.
  [[nodiscard]] IPtr<IResultat> LireEntete(uint8_t) override { return nullptr; }
  bool BlocDonneesSuivant() override { return false; }
  [[nodiscard]] IPtr<IResultat> LireBlocDonnees(TCustomNetDonnee*& AItem) override;
  bool BlocCommandeSuivant() override { return false; }
  [[nodiscard]] IPtr<IResultat> LireBlocCommande(IPtr<TCommandeModification>& ACommande) override;
  [[nodiscard]] IPtr<IResultat> EcrireEntete(uint8_t, TDateTime) override { return nullptr; }
  [[nodiscard]] IPtr<IResultat> EcrireBlocDonnees(TCustomNetDonnee&) override { return nullptr; }
  [[nodiscard]] IPtr<IResultat> EcrireBlocCommande(TCommandeModification&) override { return nullptr; }

  // ---- INetTranslateurNomNetDonnee: the name unchanged.
  String TraduireNomNetDonnee(const String& ANom, const TypeVersion&) override { return ANom; }

  // Reads the header only and answers 1 (the data version and the secret
  // manager out), -5 for a support base past its date limit, -1 for any
  // other failure; the position is restored. -1 here: a plain net
  // formatter knows no header.
  virtual int32_t VerifierEntete(uint8_t AGenreEntete, TypeVersion& AVersion,
                                 IPtr<IGestionSecretChiffrementSymetrique>& AGestionSecret);

  IFichierNetBase* GetFichier() const { return FFichier; }
  const IPtr<IInterface>& GetSourceSecret() const { return FSource; }

 protected:
  void EcrireMetaInfo(const IPtr<IMetaInfo>& AMetaInfo) override;
  // An alias gives its command class. The classes of the names read are
  // kept for the formatter's life (a few, the first ones): a journal's
  // commands repeat the same aliases, found once each.
  IPtr<IMetaInfo> LireMetaInfo() override;

  // Reserves a size at the position, runs AEcrire, then writes the size of
  // what it wrote back in place, also when it raised. A stream that does not
  // return to the reserved place raises EExceptionEcritureFichier "Taille
  // écrite non valide".
  template <class F>
  void EcrireAvecTaillePatchee(F&& AEcrire) {
    const int64_t place = ReserverTailleNet();
    try {
      AEcrire();
    } catch (...) {
      PatcherTailleNet(place);
      throw;
    }
    PatcherTailleNet(place);
  }

 private:
  int64_t ReserverTailleNet();
  void PatcherTailleNet(int64_t APlace);

  IFichierNetBase* FFichier = nullptr;
  IPtr<IInterface> FSource;
  struct TClasseLue {
    String Nom;
    IPtr<IMetaInfo> Classe;
    // The name's bytes as read in place (OctetsConnus), which the next names
    // read in place are compared with before any decoding.
    std::string Octets;
    bool OctetsConnus = false;
  };
  // The class of a name read in place that was met before; nil, the
  // position unchanged, otherwise. AOctets: the name's bytes when in place.
  IPtr<IMetaInfo> ClasseLueEnPlace(std::string_view& AOctets);
  static constexpr size_t kClassesLuesMax = 8;
  std::vector<TClasseLue> FClassesLues;
  // The alias name of a command class written before (the first few
  // classes met): its entry holds it for good once attached.
  const String* AliasEcritDe(TCommandeModification& ACommande);
  struct TAliasEcrit {
    TClasse Classe;
    String Nom;
  };
  static constexpr size_t kAliasEcritsMax = 8;
  std::vector<TAliasEcrit> FAliasEcrits;
};

}  // namespace ql
