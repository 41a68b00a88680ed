import { everyRouteAt } from "./every-route.mjs";

everyRouteAt(420, 800);
