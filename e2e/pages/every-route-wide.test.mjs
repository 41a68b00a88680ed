import { everyRouteAt } from "./every-route.mjs";

everyRouteAt(1280, 800);
