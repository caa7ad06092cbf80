/*
 * Stores an object in an XML element under the name of its class, and rebuilds it by looking that
 * name up in the meta-info registry. Writing sets the attribute and then hands the element to the
 * object; reading goes from name to registry entry to new instance, which then reads its own data.
 * The meta-info section covers just the class and registry work and ends before the object's own
 * XML code runs.
 */
#include "framework/serialisation/xml/FSSerialisationXml.h"

#include <string_view>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

constexpr std::string_view kAttributMetaInfo = "metainfo";

// A new instance of the entry's class, handed out by interface only: it goes
// with its last reference whichever way its class creates it.
IPtr<IInterface> Instancier(const IPtr<IMetaInfo>& AMetaInfo) {
  IPtr<IInstanciateur> instanciateur = InterfaceExigee<IInstanciateur>(AMetaInfo);
  TObject* instance = instanciateur->Instancier();
  auto* interface = dynamic_cast<IInterface*>(instance);
  if (interface == nullptr) {
    // No interface reference holds the instance yet, so it must be freed here before the error
    // leaves.
    delete instance;
    LeverErreurInterfaceNonSupportee();
  }
  // The reference is taken before Liberer, so that the object stays alive until the caller has it.
  IPtr<IInterface> reference(interface);
  if (auto* objet = dynamic_cast<TObjetInterfacable*>(instance)) objet->Liberer();
  return reference;
}

}  // namespace

void TFSSerialisationXml::SerialiserDansXml(platform::TNoeudXml ANoeudPere, const IPtr<IInterface>& AInterface) {
  if (!AInterface) return;
  {
    TSectionMetaInfo section;
    IPtr<IMetaInfoClasse> metaInfo = InterfaceExigee<IAvecMetaInfoClasse>(AInterface)->GetMetaInfoClasse();
    // A class without meta info gives an empty name, which DeserialiserDepuisXml reads back as
    // nil.
    const std::string nom = StringVersUtf8(metaInfo ? metaInfo->GetNom() : String());
    AppelerPlateforme([&] { ANoeudPere.SetAttribut(kAttributMetaInfo, nom); });
  }
  IPtr<IFSSerialisableXml> serialisable = InterfaceExigee<IFSSerialisableXml>(AInterface);
  AppelerPlateforme([&] { serialisable->EcrireDansXml(ANoeudPere); });
}

IPtr<IInterface> TFSSerialisationXml::DeserialiserDepuisXml(platform::TNoeudXml ANoeudPere) {
  const String nom = Utf8VersString(AppelerPlateforme([&] { return ANoeudPere.Attribut(kAttributMetaInfo); }));
  if (nom.empty()) return nullptr;
  IPtr<IInterface> objet;
  {
    TSectionMetaInfo section;
    IPtr<IMetaInfo> metaInfo = TSingletonMetaInfo::GetMetaInfoParNom(nom);
    if (!metaInfo) throw Exception(Format(FSSerialisationXml_RS_MetaInfoInconnue, nom));
    objet = Instancier(metaInfo);
  }
  IPtr<IFSSerialisableXml> serialisable = InterfaceExigee<IFSSerialisableXml>(objet);
  AppelerPlateforme([&] { serialisable->LireDepuisXml(ANoeudPere); });
  return objet;
}

namespace {

struct TInitialisationFSSerialisationXml {
  TInitialisationFSSerialisationXml() { QL_DECLARER_META_INFO_INTERFACE(IFSSerialisableXml); }
} const InitialisationFSSerialisationXml;

}  // namespace

}  // namespace ql
