# The small call of InvocationBoucleLocaleBench, as Cap'n Proto messages, and
# the same call as a Cap'n Proto RPC interface for CommunicantsTcpBench.
@0x9ed4ecba4f391421;

struct RequeteCapnp {
  a @0 :Int32;
  b @1 :Text;
}

struct ReponseCapnp {
  resultat @0 :Int32;
}

interface ServiceCapnp {
  calculer @0 (a :Int32, b :Text) -> (resultat :Int32);
}
