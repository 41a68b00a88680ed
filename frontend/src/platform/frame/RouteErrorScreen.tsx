// The error boundary screen of the route outlet.
import Button from "@mui/material/Button";
import { useNavigate, useRouteError } from "react-router";
import { ErrorCard, errorMessage } from "./ErrorCard";

export interface RouteErrorScreenProps {
  error: unknown;
  reset?: () => void;
}

export function RouteErrorScreen({ error, reset }: RouteErrorScreenProps) {
  const navigate = useNavigate();
  return (
    <ErrorCard
      title="Something went wrong"
      lead="We hit an unexpected error. You can try again or head back to the dashboard."
      message={errorMessage(error)}
      actions={
        <>
          {reset && (
            <Button variant="contained" onClick={reset}>
              Try again
            </Button>
          )}
          <Button variant="outlined" onClick={() => navigate("/")}>
            Dashboard
          </Button>
          <Button variant="text" onClick={() => navigate(-1)}>
            Go back
          </Button>
        </>
      }
      caption="If this keeps happening, contact support."
    />
  );
}

/** For a data router's `errorElement`: reads the route's error itself. */
export function RouteErrorElement() {
  const error = useRouteError();
  return <RouteErrorScreen error={error} />;
}
