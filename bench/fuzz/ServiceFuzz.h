// A small invocable service for the fuzz targets of remote calls: one method
// per kind of parameter a peer's bytes fill (integers, texts, var and out
// parameters, an object, an interface, dynamic and open arrays, a record),
// its implementation, an annex-data manager, and the calls a client makes.
// Included by one target each (the declaration generates code).
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/GestionDonneesAnnexesComposee.h"
#include "framework/invocation/I_GestionDonneesAnnexes.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql::fuzz {

// An object parameter: its content travels both ways.
class TObjetAppelFuzz : public TObjetSerialisable {
  QL_CLASSE(TObjetAppelFuzz, TObjetSerialisable)

 public:
  using TObjetSerialisable::TObjetSerialisable;

  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Serialiser(AFormateur, AFormat);
    AFormateur.EcrireInteger(Valeur);
    AFormateur.EcrireString(Nom);
  }
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Deserialiser(AFormateur, AFormat);
    Valeur = AFormateur.LireInteger();
    Nom = AFormateur.LireString();
  }

  int32_t Valeur = 0;
  String Nom;
};

struct TFicheFuzz {
  int32_t Numero;
  String Nom;
};
QL_ARTICLE(TFicheFuzz, Numero, Nom)

// The interface passed as a parameter and returned.
struct IRappelFuzz : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3E9A6B1C-7D24-4F58-9C0E-B5A1D8F27364}");
  virtual int32_t Valeur() = 0;
};
QL_SERVICE_INVOCABLE(IRappelFuzz, (Valeur))

// A serializable implementation of IRappelFuzz: what travels in its place.
class TRappelFuzz : public TImplemente<TObjetSerialisable, IRappelFuzz> {
  QL_CLASSE(TRappelFuzz, TObjetSerialisable)

 public:
  explicit TRappelFuzz(bool ALibererALaDerniereReference) : TImplemente(ALibererALaDerniereReference) {}

  int32_t Valeur() override { return FValeur; }
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Serialiser(AFormateur, AFormat);
    AFormateur.EcrireInteger(FValeur);
  }
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Deserialiser(AFormateur, AFormat);
    FValeur = AFormateur.LireInteger();
  }

  int32_t FValeur = 0;
};

struct IServiceFuzz : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A05C3D82-61E7-4B9F-8D2A-4F7E19C6B053}");
  virtual int32_t Additionner(int32_t A, int64_t B) = 0;
  virtual String Joindre(const String& ATexte, String& AVar, String& ASortie) = 0;
  virtual void Garder(TObjetAppelFuzz* AObjet) = 0;
  virtual TObjetAppelFuzz* Fabriquer(int32_t AValeur) = 0;
  virtual int32_t Rappeler(const IPtr<IRappelFuzz>& ARappel) = 0;
  virtual IPtr<IRappelFuzz> Fournir(int32_t AValeur) = 0;
  virtual int64_t Sommer(std::vector<int32_t>& AValeurs, const std::vector<TFicheFuzz>& AFiches) = 0;
  virtual int32_t Compter(std::span<const String> ATextes, TFicheFuzz& AFiche) = 0;
};
QL_SERVICE_INVOCABLE(IServiceFuzz, (Additionner, "A, B"), (Joindre, "ATexte, AVar, out ASortie"), (Garder, "AObjet"),
                     (Fabriquer, "AValeur"), (Rappeler, "ARappel"), (Fournir, "AValeur"),
                     (Sommer, "AValeurs, AFiches"), (Compter, "ATextes, AFiche"))
inline constexpr int32_t kNombreMethodesServiceFuzz = 8;  // slots 3 to 10

// The serving side's object. Integer sums wrap instead of overflowing.
class TServiceFuzz : public TImplemente<TObjetInterfacable, IServiceFuzz> {
 public:
  TServiceFuzz() : TImplemente(true) {}

  int32_t Additionner(int32_t A, int64_t B) override {
    return static_cast<int32_t>(static_cast<uint32_t>(A) + static_cast<uint32_t>(B));
  }
  String Joindre(const String& ATexte, String& AVar, String& ASortie) override {
    ASortie = ATexte;
    AVar += u"+";
    return ATexte + AVar;
  }
  void Garder(TObjetAppelFuzz* AObjet) override {
    if (AObjet == nullptr) return;
    AObjet->Valeur = static_cast<int32_t>(static_cast<uint32_t>(AObjet->Valeur) * 2u);
    AObjet->Nom += u"+";
  }
  TObjetAppelFuzz* Fabriquer(int32_t AValeur) override {
    TObjetAppelFuzz* objet = Nouveau<TObjetAppelFuzz>(false);
    objet->Valeur = AValeur;
    return objet;
  }
  // A proxy received without an invoker raises here: an exception like any.
  int32_t Rappeler(const IPtr<IRappelFuzz>& ARappel) override { return ARappel ? ARappel->Valeur() : -1; }
  IPtr<IRappelFuzz> Fournir(int32_t AValeur) override {
    IPtr<TRappelFuzz> rappel = Creer<TRappelFuzz>(true);
    rappel->FValeur = AValeur;
    return rappel;
  }
  int64_t Sommer(std::vector<int32_t>& AValeurs, const std::vector<TFicheFuzz>& AFiches) override {
    uint64_t somme = 0;
    for (int32_t valeur : AValeurs) somme += static_cast<uint64_t>(valeur);
    for (const TFicheFuzz& fiche : AFiches) somme += static_cast<uint64_t>(fiche.Numero);
    AValeurs.push_back(static_cast<int32_t>(somme & 0xFFFF));
    return static_cast<int64_t>(somme);
  }
  int32_t Compter(std::span<const String> ATextes, TFicheFuzz& AFiche) override {
    AFiche.Numero = static_cast<int32_t>(ATextes.size());
    if (!ATextes.empty()) AFiche.Nom = ATextes.front();
    return AFiche.Numero;
  }
};

// The transaction an annex-data manager answers.
class TTransactionFuzz : public TImplemente<TObjetInterfacable, ITransactionBackendServices> {
 public:
  TTransactionFuzz() : TImplemente(true) {}
  int32_t Commencer(const IPtr<IJournalInvocationsServices>&) override { return 1; }
  void Terminer(bool) override {}
};

// Sends a token and a number with each call; the serving side answers a
// transaction unless the token is empty.
class TGestionAnnexesFuzz : public TImplemente<TObjetSerialisable, IGestionDonneesAnnexes> {
  QL_CLASSE(TGestionAnnexesFuzz, TObjetSerialisable)

 public:
  explicit TGestionAnnexesFuzz(bool ALibererALaDerniereReference) : TImplemente(ALibererALaDerniereReference) {}
  explicit TGestionAnnexesFuzz(String AJeton) : TImplemente(true), Jeton(std::move(AJeton)) {}

  void Ecrire(IFormatter& AFormateur, uint32_t AAutorisations) override {
    AFormateur.EcrireString(Jeton);
    AFormateur.EcrireInteger(static_cast<int32_t>(AAutorisations));
  }
  IPtr<ITransactionBackendServices> Lire(IFormatter& AFormateur, uint32_t) override {
    const String jeton = AFormateur.LireString();
    (void)AFormateur.LireInteger();
    if (jeton.empty()) return nullptr;
    return Creer<TTransactionFuzz>();
  }
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Serialiser(AFormateur, AFormat);
    AFormateur.EcrireString(Jeton);
  }
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Deserialiser(AFormateur, AFormat);
    Jeton = AFormateur.LireString();
  }

  String Jeton;
};

// The serving side's composite: two managers, as a connection holds them.
inline IPtr<TGestionDonneesAnnexesComposee> CreerGestionAnnexesFuzz() {
  return Creer<TGestionDonneesAnnexesComposee>(std::vector<IPtr<IGestionDonneesAnnexes>>{
      Creer<TGestionAnnexesFuzz>(String(u"session")), Creer<TGestionAnnexesFuzz>(String(u"base"))});
}

struct TInitialisationServiceFuzz {
  TInitialisationServiceFuzz() {
    QL_DECLARER_META_INFO_CLASSE(TObjetAppelFuzz);
    QL_DECLARER_META_INFO_CLASSE(TRappelFuzz);
    QL_DECLARER_META_INFO_CLASSE(TGestionAnnexesFuzz);
  }
};
inline const TInitialisationServiceFuzz InitialisationServiceFuzz;

// One call of method AMethode (0 for the first declared) as a client makes
// it; what comes back is freed.
inline void AppelerServiceFuzz(IServiceFuzz& AService, int32_t AMethode) {
  switch (AMethode) {
    case 0: AService.Additionner(7, int64_t{1} << 40); break;
    case 1: {
      String var = u"var";
      String sortie = u"avant";
      AService.Joindre(u"texte", var, sortie);
      break;
    }
    case 2: {
      TObjetPossede<TObjetAppelFuzz> objet(Nouveau<TObjetAppelFuzz>(false));
      objet->Valeur = 3;
      objet->Nom = u"objet";
      AService.Garder(objet.get());
      break;
    }
    case 3: {
      const TObjetPossede<TObjetAppelFuzz> recu(AService.Fabriquer(5));
      break;
    }
    case 4: {
      IPtr<TRappelFuzz> rappel = Creer<TRappelFuzz>(true);
      rappel->FValeur = 9;
      AService.Rappeler(rappel);
      break;
    }
    case 5: AService.Fournir(4); break;
    case 6: {
      std::vector<int32_t> valeurs{1, 2, 3};
      AService.Sommer(valeurs, {{1, u"un"}, {2, u"deux"}});
      break;
    }
    default: {
      const String textes[] = {u"a", u"bc"};
      TFicheFuzz fiche{6, u"fiche"};
      AService.Compter(textes, fiche);
      break;
    }
  }
}

}  // namespace ql::fuzz
