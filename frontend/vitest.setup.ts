// Queries that wait (findBy…, waitFor) give up after one second by default.
// Whole pages render slowly in jsdom on a busy machine, so they wait longer;
// a test that really fails still fails, only later.
import { configure } from "@testing-library/react";

configure({ asyncUtilTimeout: 10_000 });
